#pragma once

#include "platform/component.hpp"
#include "platform/sprite.hpp"

#include <vector>

namespace sky {

class Image;

// The enemy gallery: a kind's portrait once one of its enemies has been killed, a locked picture
// before. It shows the kills saved when the menu starts.
class EnemiesCards : public Component {
public:
    std::vector<Image*> enemyCards; // entry i belongs to enemy kind i
    Sprite lockedSprite;

    void start() override;
};

} // namespace sky
