#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class Rigidbody2D;

// A box or circle on the object's layer, solid or a trigger area. It joins the body of the
// nearest rigidbody above it, or a static body of its own object.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    // A solid that never moves, turns or joins a rigidbody (a level's ground): it is placed once,
    // where its object stands, on the scene's one shared static body, so a level's thousand
    // tiles cost Box2D one body and not a thousand.
    bool fixedInPlace = false;
    Vec2 offset;
    float friction = 0.0f;
    float density = 1.0f;
    float bounciness = 0.0f;

    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    ShapeId shapeId() const { return shape_; }
    Rect bounds() const;
    // Rebuilds the shape after a change of size, offset or scale.
    void refresh();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    virtual ShapeSettings shape(Vec2 scale) const = 0;

private:
    void createShape();
    void destroyShape();
    bool sharesFixedBody() const;

    Rigidbody2D* rigidbody_ = nullptr;
    ShapeId shape_ = 0;
    bool shared_ = false; // on the scene's fixed body
};

} // namespace sky
