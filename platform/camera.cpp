/*
 * Finds the main camera and answers size and position questions by passing its current view to the
 * world's viewport.
 */
#include "platform/camera.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace sky {

Camera* Camera::main(const World& world) {
    for (GameObject* o : world.findAllWithTag(kMainTag)) {
        for (const auto& c : o->components()) {
            // A disabled camera does not end the search: later components on the object, then the
            // next tagged objects, are tried.
            if (auto* camera = dynamic_cast<Camera*>(c.get());
                camera && camera->isActiveAndEnabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

Camera2D Camera::view() const {
    return {transform().position(), orthographicSize};
}

Vec2 Camera::screenToWorldPoint(Vec2 windowPixel) const {
    return world().viewport().windowToWorld(view(), windowPixel);
}

float Camera::halfWidth() const {
    return world().viewport().worldHalfWidth(view());
}

float Camera::halfHeight() const {
    return world().viewport().worldHalfHeight(view());
}

} // namespace sky
