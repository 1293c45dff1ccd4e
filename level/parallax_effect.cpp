#include "level/parallax_effect.hpp"

#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

namespace sky {

void ParallaxEffect::start() {
    cam = Camera::main(world());
    startPos = transform().position();
    if (const auto* sprite = getComponent<SpriteRenderer>()) {
        const Rect bounds = sprite->bounds();
        length = {bounds.w, bounds.h};
    }
}

void ParallaxEffect::update() {
    if (!cam) {
        return;
    }
    const Vec2 c = cam->transform().position();
    FollowCamera(c);
    Wrap(c);
}

void ParallaxEffect::FollowCamera(Vec2 c) {
    transform().setPosition(
        {startPos.x + c.x * parallaxEffect.x, startPos.y + c.y * parallaxEffect.y});
}

void ParallaxEffect::Wrap(Vec2 c) {
    // Where the camera stands as the layer sees it; only x wraps, by one length per frame at most.
    const float seen = c.x * (1.0f - parallaxEffect.x);
    if (seen > startPos.x + length.x) {
        startPos.x += length.x;
    } else if (seen < startPos.x - length.x) {
        startPos.x -= length.x;
    }
}

} // namespace sky
