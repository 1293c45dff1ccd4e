#pragma once

#include "platform/math.hpp"

#include <vector>

namespace sky {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent. Angles are degrees;
// only the z angle turns a sprite in the plane, x and y turn it in depth (a card turning over).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec2 position() const;
    void setPosition(Vec2 world);
    Vec2 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec2 local);

    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 local);
    float rotationDegrees() const { return eulerAngles().z; }

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale);
    Vec2 lossyScale() const;

    Transform* parent() const { return parent_; }
    // Keeps the world position by default, as moving an object under a new parent should.
    void setParent(Transform* parent, bool keepWorldPosition = true);
    const std::vector<Transform*>& children() const { return children_; }

    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;

    // Used by the physics layer to follow a body without pushing the move back to it.
    void assignPositionFromBody(Vec2 world, float rotationDegrees);

private:
    void moved();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec2 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

} // namespace sky
