/*
 * Scales the radius by the larger axis, so scale (2, -3) turns 0.5 into 1.5.
 */
#include "platform/circle_collider2d.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

ShapeSettings CircleCollider2D::shape(Vec2 scale) const {
    ShapeSettings s;
    s.kind = ShapeSettings::Kind::Circle;
    s.radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return s;
}

} // namespace sky
