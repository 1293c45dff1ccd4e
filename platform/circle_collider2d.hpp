/*
 * A collider that stays a circle under uneven scale.
 */
#pragma once

#include "platform/collider2d.hpp"

namespace sky {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

protected:
    ShapeSettings shape(Vec2 scale) const override;
};

} // namespace sky
