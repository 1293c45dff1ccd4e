/*
 * Keeps one shape in the physics scene for the component's life. createShape() picks the body it
 * hangs on: a Rigidbody2D's, the shared fixed one, or a static one for the object. destroyShape()
 * undoes that choice as remembered in rigidbody_ and shared_. Later changes go through
 * followObject() or refresh(), and a shape_ of 0 means there is no shape.
 */
#include "platform/collider2d.hpp"

#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"

#include <numbers>

namespace sky {

void Collider2D::awake() {
    createShape();
}

void Collider2D::createShape() {
    PhysicsScene& physics = world().physics();
    // Must be set before sharesFixedBody(), which reads it.
    rigidbody_ = gameObject().getComponentInParent<Rigidbody2D>();
    shared_ = sharesFixedBody();
    const BodyId body = rigidbody_ ? rigidbody_->ensureBody()
                        : shared_  ? physics.acquireFixedBody(*this)
                                   : physics.acquireStaticBody(gameObject());
    ShapeSettings s = shape(transform().lossyScale());
    if (shared_) {
        // The shared body stands at the origin, unturned: the shape sits where the object is.
        s.offset = transform().position() + scaledOffset();
    } else if (rigidbody_ && &rigidbody_->gameObject() != &gameObject()) {
        // A child's collider sits where the child is, in the body's frame.
        const Transform& bodyTransform = rigidbody_->transform();
        // The difference is turned back by the body's rotation: with the body at (10, 0) turned 90
        // degrees and the child at (10, 2) without offset, (0, 2) becomes (2, 0).
        const Vec2 world = transform().position() + scaledOffset() - bodyTransform.position();
        const float r = -bodyTransform.rotationDegrees() * std::numbers::pi_v<float> / 180.0f;
        s.offset = {world.x * std::cos(r) - world.y * std::sin(r),
                    world.x * std::sin(r) + world.y * std::cos(r)};
    } else {
        s.offset = scaledOffset();
    }
    s.trigger = isTrigger;
    s.layer = gameObject().layer();
    s.friction = friction;
    s.density = density;
    s.restitution = bounciness;
    shape_ = physics.bodies().addShape(body, s);
    // An inactive collider still gets its shape, switched off until onEnable().
    physics.bodies().setShapeEnabled(shape_, isActiveAndEnabled());
    physics.addCollider(shape_, *this);
}

void Collider2D::destroyShape() {
    if (shape_ == 0) {
        return;
    }
    PhysicsScene& physics = world().physics();
    physics.removeCollider(shape_);
    // The shape may already be gone from the scene; the bookkeeping below still has to be cleared.
    if (physics.bodies().shapeExists(shape_)) {
        physics.bodies().removeShape(shape_);
    }
    shape_ = 0;
    // Only shared and static bodies are given back here; a rigidbody keeps its own.
    if (shared_) {
        physics.releaseFixedBody(*this);
    } else if (!rigidbody_) {
        physics.releaseStaticBody(gameObject());
    }
    rigidbody_ = nullptr;
    shared_ = false;
}

// A turned object keeps a body of its own: the shared body's shapes are unturned boxes and
// circles.
bool Collider2D::sharesFixedBody() const {
    return fixedInPlace && rigidbody_ == nullptr && transform().rotationDegrees() == 0.0f;
}

Vec2 Collider2D::scaledOffset() const {
    const Vec2 scale = transform().lossyScale();
    return {offset.x * scale.x, offset.y * scale.y};
}

void Collider2D::followObject() {
    if (shape_ == 0) {
        return;
    }
    // shared_ tells how the shape was built, sharesFixedBody() whether that still fits: an object
    // turned since then is rebuilt on a body of its own.
    if (shared_ && sharesFixedBody()) {
        world().physics().bodies().setShapeOffset(shape_, transform().position() + scaledOffset());
    } else {
        refresh();
    }
}

void Collider2D::refresh() {
    if (shape_ == 0) {
        return;
    }
    // Building anew rereads the scale, layer and material settings, and may give shape_ a
    // different id.
    destroyShape();
    createShape();
}

void Collider2D::onEnable() {
    if (shape_ != 0) {
        world().physics().bodies().setShapeEnabled(shape_, true);
    }
}

void Collider2D::onDisable() {
    if (shape_ != 0 && world().physics().bodies().shapeExists(shape_)) {
        world().physics().bodies().setShapeEnabled(shape_, false);
    }
}

void Collider2D::onDestroy() {
    destroyShape();
}

Rect Collider2D::bounds() const {
    return shape_ ? world().physics().bodies().shapeBounds(shape_) : Rect{};
}

} // namespace sky
