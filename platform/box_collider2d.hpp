/*
 * A collider whose box is sized by its object's scale.
 */
#pragma once

#include "platform/collider2d.hpp"

namespace sky {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1.0f, 1.0f};

protected:
    ShapeSettings shape(Vec2 scale) const override;
};

} // namespace sky
