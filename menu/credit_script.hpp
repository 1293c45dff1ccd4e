#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

// Scrolls the credits up while the menu lets it, starting over from the bottom once they have
// run past the top; whenever they are not shown they wait at their start position.
class CreditScript : public Component {
public:
    static constexpr float kTopHeight = 1300.0f; // local height past which the credits restart

    bool start_ = false; // set by the menu's cross-fades
    Vec3 startPos;       // world x, local y, depth; recorded at start

    void start() override;
    void update() override;

private:
    void resetPos();

    float speed = 150.0f;
};

} // namespace sky
