#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

class Camera;

// A background layer that follows a share of the camera's movement and, by jumping one sprite
// length at a time, keeps a few copies of a strip covering an endless level.
class ParallaxEffect : public Component {
public:
    // Per axis, the share of the camera's movement the layer follows: 0 stays put, 1 moves along.
    Vec2 parallaxEffect;

    void start() override;
    void update() override;

private:
    void FollowCamera(Vec2 c);
    void Wrap(Vec2 c);

    Camera* cam = nullptr;
    Vec2 startPos;
    Vec2 length;
};

} // namespace sky
