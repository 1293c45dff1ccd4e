#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

// Follows the player after every frame, until the level's end clears `follow`.
class CameraScript : public Component {
public:
    float smoothSpeed = 0.125f; // share of the remaining distance covered per frame, 0..1
    Vec3 offset{0.0f, 2.0f, -10.0f};
    bool follow = true;

    void start() override;
    void lateUpdate() override;

private:
    Transform* player = nullptr;
};

} // namespace sky
