#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <vector>

namespace sky {

class Image;

// The enemy gallery: a kind's portrait once one of its enemies has been killed, before that the
// same portrait darkened, so each locked card still shows its own kind's shape. It shows the kills
// saved when the menu starts.
class EnemiesCards : public Component {
public:
    static constexpr Color kLockedTint{0.2f, 0.17f, 0.32f, 1.0f};

    std::vector<Image*> enemyCards; // entry i belongs to enemy kind i

    void start() override;
};

} // namespace sky
