/*
 * Keeps position, angles and scale relative to a parent and derives the world values on demand by
 * walking up the parent chain. Nothing derived is cached, so a parent's change shows in its
 * children at once. Setters that take world values convert them to local ones through the current
 * parent, then report the change to the world through moved().
 */
#include "platform/transform.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <numbers>

namespace sky {
namespace {

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace

// Scales, then rotates, then translates. With position (10, 0), rotation 90 and scale 2, local (1,
// 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec2 Transform::transformPoint(Vec2 local) const {
    const Vec2 scale = lossyScale();
    return position() + rotate({local.x * scale.x, local.y * scale.y}, rotationDegrees());
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    const Vec2 scale = lossyScale();
    const Vec2 v = rotate(world - position(), -rotationDegrees());
    // Undoes transformPoint in reverse order. An axis scaled to zero cannot be undone, so it gives
    // 0 instead of dividing by zero.
    return {scale.x != 0.0f ? v.x / scale.x : 0.0f, scale.y != 0.0f ? v.y / scale.y : 0.0f};
}

Vec2 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec2 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}

void Transform::setLocalPosition(Vec2 local) {
    localPosition_ = local;
    moved();
}

Vec3 Transform::eulerAngles() const {
    if (!parent_) {
        return localEuler_;
    }
    // Only z adds up along the chain; a parent's x and y turns are not passed on.
    return {localEuler_.x, localEuler_.y, localEuler_.z + parent_->rotationDegrees()};
}

void Transform::setEulerAngles(Vec3 world) {
    localEuler_ = {world.x, world.y, parent_ ? world.z - parent_->rotationDegrees() : world.z};
    moved();
}

void Transform::setLocalEulerAngles(Vec3 local) {
    localEuler_ = local;
    moved();
}

void Transform::setLocalScale(Vec3 scale) {
    localScale_ = scale;
    moved();
}

Vec2 Transform::lossyScale() const {
    Vec2 scale{localScale_.x, localScale_.y};
    if (parent_) {
        const Vec2 p = parent_->lossyScale();
        scale = {scale.x * p.x, scale.y * p.y};
    }
    return scale;
}

void Transform::setParent(Transform* parent, bool keepWorldPosition) {
    if (parent == parent_) {
        return;
    }
    // Read before the links change, because both values depend on the old parent. Scale is not
    // preserved: the local scale now multiplies with the new parent's.
    const Vec2 world = position();
    const Vec3 euler = eulerAngles();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    }
    if (keepWorldPosition) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
        localEuler_ = {euler.x, euler.y, parent_ ? euler.z - parent_->rotationDegrees() : euler.z};
    }
    moved();
}

// Leaves the x and y angles alone and, unlike the setters, does not call moved().
void Transform::assignPositionFromBody(Vec2 world, float rotationDegrees) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    localEuler_.z = parent_ ? rotationDegrees - parent_->rotationDegrees() : rotationDegrees;
}

void Transform::moved() {
    owner_.world().transformMoved(owner_);
}

} // namespace sky
