#include "level/camera_script.hpp"

#include "level/level_bounds.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

void CameraScript::start() {
    if (GameObject* found = world().findWithTag(tags::kPlayer)) {
        player = &found->transform();
        playerBody = found->getComponent<Rigidbody2D>();
    }
}

void CameraScript::lateUpdate() {
    if (!player || !follow) {
        return;
    }
    // Per frame, not per second: the camera keeps catching up while game time stands still.
    const float t = std::clamp(smoothSpeed, 0.0f, 1.0f);
    const Vec2 from = transform().position();
    const Vec2 target = aim(from);
    transform().setPosition(
        keptInside({std::lerp(from.x, target.x, t), std::lerp(from.y, target.y, t)}));
}

Vec2 CameraScript::aim(Vec2 from) const {
    Vec2 target = player->position() + Vec2{offset.x, offset.y};
    // The body's speed, not the steps of the transform: a portal's jump is no climb.
    const float climb = playerBody ? playerBody->velocity().y : 0.0f;
    if (climb < -airborneSpeed) {
        target.y -= lookDown;
    } else if (climb > airborneSpeed) {
        // A jump's first units leave the camera where it is, so the ground stays in the view.
        target.y = std::max(std::min(from.y, target.y), target.y - riseDeadZone);
    }
    return target;
}

Vec2 CameraScript::keptInside(Vec2 centre) {
    if (!bounds) {
        bounds = LevelBounds::find(world());
    }
    const Camera* camera = getComponent<Camera>();
    if (!bounds || !camera) {
        return centre;
    }
    const Rect& map = bounds->area;
    const float halfWidth = camera->halfWidth();
    // A map narrower than the view is shown in its middle.
    centre.x = map.w > 2.0f * halfWidth
                   ? std::clamp(centre.x, map.x + halfWidth, map.x + map.w - halfWidth)
                   : map.x + map.w / 2.0f;
    centre.y = std::max(centre.y, map.y + camera->halfHeight());
    return centre;
}

} // namespace sky
