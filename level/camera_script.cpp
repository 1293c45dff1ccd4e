#include "level/camera_script.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

void CameraScript::start() {
    if (GameObject* found = world().findWithTag(tags::kPlayer)) {
        player = &found->transform();
    }
}

void CameraScript::lateUpdate() {
    if (!player || !follow) {
        return;
    }
    // Per frame, not per second: the camera keeps catching up while game time stands still.
    const float t = std::clamp(smoothSpeed, 0.0f, 1.0f);
    const Vec2 from = transform().position();
    const Vec2 target = player->position() + Vec2{offset.x, offset.y};
    transform().setPosition({std::lerp(from.x, target.x, t), std::lerp(from.y, target.y, t)});
}

} // namespace sky
