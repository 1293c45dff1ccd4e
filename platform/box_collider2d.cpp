/*
 * Sizes the box by the object's scale, dropping the sign that mirrored objects carry.
 */
#include "platform/box_collider2d.hpp"

#include <cmath>

namespace sky {

ShapeSettings BoxCollider2D::shape(Vec2 scale) const {
    ShapeSettings s;
    s.kind = ShapeSettings::Kind::Box;
    s.size = {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
    return s;
}

} // namespace sky
