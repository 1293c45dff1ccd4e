#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

class LevelBounds;
class Rigidbody2D;

// Follows the player after every frame, until the level's end clears `follow`. Its view stays
// over the level's map (but for the sky above it), and while the player is in the air it keeps
// the ground below in sight: it rises late on the way up and looks down on the way down.
class CameraScript : public Component {
public:
    float smoothSpeed = 0.125f; // share of the remaining distance covered per frame, 0..1
    Vec3 offset{0.0f, 2.0f, -10.0f};
    bool follow = true;
    // World units the player may rise above the camera's aim before it rises too.
    float riseDeadZone = 4.0f;
    // World units the aim drops below its offset while the player falls.
    float lookDown = 3.0f;
    // The player's speed up or down, in world units per second, that counts as rising or falling.
    float airborneSpeed = 1.0f;

    void start() override;
    void lateUpdate() override;

private:
    Vec2 aim(Vec2 from) const;
    Vec2 keptInside(Vec2 centre);

    Transform* player = nullptr;
    const Rigidbody2D* playerBody = nullptr;
    const LevelBounds* bounds = nullptr;
};

} // namespace sky
