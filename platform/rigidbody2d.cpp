/*
 * Keeps one body in the physics world for a scene object. The body is created on demand from the
 * stored settings and the object's transform, then switched on, switched off and destroyed by the
 * component callbacks. A body_ of 0 means there is no body: getters then answer from the settings
 * or the transform, and setters for stored settings keep the value for a body made later.
 */
#include "platform/rigidbody2d.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

namespace sky {

PhysicsWorld& Rigidbody2D::bodies() const {
    return world().physics().bodies();
}

BodyId Rigidbody2D::ensureBody() {
    if (body_ == 0) {
        BodySettings s;
        s.type = settings_.type;
        s.position = transform().position();
        s.angleDegrees = transform().rotationDegrees();
        s.gravityScale = settings_.gravityScale;
        s.fixedRotation = settings_.constraints.freezeRotation;
        s.mass = settings_.mass;
        s.continuous = settings_.continuous;
        body_ = bodies().createBody(s);
        bodies().setConstraints(body_, settings_.constraints.freezePositionX,
                                settings_.constraints.freezePositionY,
                                settings_.constraints.freezeRotation);
        // Starts disabled, because a collider may ask for the body before this component is
        // enabled; onEnable switches it on.
        bodies().setBodyEnabled(body_, false);
        world().physics().addRigidbody(*this);
    }
    return body_;
}

void Rigidbody2D::awake() {
    ensureBody();
}

void Rigidbody2D::onEnable() {
    bodies().setBodyEnabled(ensureBody(), true);
}

void Rigidbody2D::onDisable() {
    if (body_ != 0) {
        bodies().setBodyEnabled(body_, false);
    }
}

void Rigidbody2D::onDestroy() {
    if (body_ != 0) {
        // Unregistered first, while id() still names an existing body. Clearing body_ afterwards
        // sends later calls down their no-body branches.
        world().physics().removeRigidbody(*this);
        bodies().destroyBody(body_);
        body_ = 0;
    }
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? bodies().velocity(body_) : Vec2{};
}

// Velocity is not part of settings_, so a value set before the body exists is dropped, as is a
// force.
void Rigidbody2D::setVelocity(Vec2 velocity) {
    if (body_) {
        bodies().setVelocity(body_, velocity);
    }
}

float Rigidbody2D::gravityScale() const {
    return body_ ? bodies().gravityScale(body_) : settings_.gravityScale;
}

void Rigidbody2D::setGravityScale(float scale) {
    settings_.gravityScale = scale;
    if (body_) {
        bodies().setGravityScale(body_, scale);
    }
}

BodyType Rigidbody2D::bodyType() const {
    return settings_.type;
}

void Rigidbody2D::setBodyType(BodyType type) {
    settings_.type = type;
    if (body_) {
        bodies().setBodyType(body_, type);
    }
}

void Rigidbody2D::setConstraints(RigidbodyConstraints constraints) {
    settings_.constraints = constraints;
    if (body_) {
        bodies().setConstraints(body_, constraints.freezePositionX, constraints.freezePositionY,
                                constraints.freezeRotation);
    }
}

float Rigidbody2D::mass() const {
    return body_ ? bodies().mass(body_) : settings_.mass;
}

void Rigidbody2D::addForce(Vec2 force, ForceMode mode) {
    if (!body_) {
        return;
    }
    if (mode == ForceMode::Force) {
        bodies().addForce(body_, force);
    } else {
        bodies().addImpulse(body_, force);
    }
}

Vec2 Rigidbody2D::position() const {
    return body_ ? bodies().position(body_) : transform().position();
}

} // namespace sky
