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
    // A solid or trigger that stays where it is built and joins no rigidbody (a level's ground,
    // coins, spikes): it is placed where its object stands on the scene's one shared static body,
    // so a level's thousand tiles and coins cost Box2D one body and not a thousand. Two fixed
    // colliders never meet: neither moves, and they are parts of one body. Moving its object
    // places it again; turning it gives it a body of its own.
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
    // A fixed collider's object has moved: the shape goes where it now stands.
    void followObject();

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
    Vec2 scaledOffset() const;

    Rigidbody2D* rigidbody_ = nullptr;
    ShapeId shape_ = 0;
    bool shared_ = false; // on the scene's fixed body
};

} // namespace sky
