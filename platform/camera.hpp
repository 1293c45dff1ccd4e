#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/render_camera.hpp"

namespace sky {

class World;

// An orthographic camera looking at the world from its object's position.
class Camera : public Component {
public:
    static constexpr const char* kMainTag = "MainCamera";

    // Half the height a 270-pixel view would show, in world units: the zoom. A window shows
    // halfWidth() and halfHeight() either side of the centre.
    float orthographicSize = Camera2D::kDefaultHalfHeight;
    Color backgroundColor = Color::black();

    // The first active camera on an object tagged "MainCamera".
    static Camera* main(const World& world);

    Camera2D view() const;
    Vec2 screenToWorldPoint(Vec2 windowPixel) const;
    float halfWidth() const;
    float halfHeight() const;
};

} // namespace sky
