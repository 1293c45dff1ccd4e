#pragma once

#include "platform/component.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class Rigidbody2D;

// A decoration that falls at level start until it is close above the ground, then stays there.
class DecorationScript : public Component {
public:
    bool deactive = false; // stays where the level editor put it
    float raycastLength = 0.0f;
    bool onGround = false;
    LayerMask ground = 0;

    void start() override;
    void update() override;

private:
    bool GroundCheck();
    void Settle();

    Rigidbody2D* body = nullptr;
};

} // namespace sky
