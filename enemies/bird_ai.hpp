#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

class SpriteRenderer;
class Transform;

// A decorative bird that loiters around the player: it flies in straight lines to random points
// near the player, picking the next point when it arrives, and faces the way it flies. It only
// moves and flips itself; nothing meets it.
class BirdAI : public Component {
public:
    float FlySpeed = 2.5f;      // world units per second
    float movementRange = 3.0f; // radius of the disc around the player where targets fall

    // The only behaviour there is.
    static constexpr int kFly = 1;

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

    // One step of flight: a new target once on the old one, otherwise a move toward it.
    void Fly();

    Vec2 target() const { return nextPosition; }

private:
    Vec2 nextPosition;
    int currentAction = 0;
    Transform* playerPosition = nullptr;
    SpriteRenderer* sprite = nullptr;
};

} // namespace sky
