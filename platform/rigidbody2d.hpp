#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/physics_world.hpp"

namespace sky {

enum class ForceMode { Force, Impulse };

struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;

    static constexpr RigidbodyConstraints none() { return {}; }
    static constexpr RigidbodyConstraints all() { return {true, true, true}; }
};

struct RigidbodySettings {
    BodyType type = BodyType::Dynamic;
    float gravityScale = 1.0f;
    float mass = 1.0f;
    RigidbodyConstraints constraints;
    bool continuous = false;
};

// A physics body that moves its object. Colliders on the object and its children attach to it.
class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(RigidbodySettings settings = {}) : settings_(settings) {}

    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    float gravityScale() const;
    void setGravityScale(float scale);
    BodyType bodyType() const;
    void setBodyType(BodyType type);
    RigidbodyConstraints constraints() const { return settings_.constraints; }
    void setConstraints(RigidbodyConstraints constraints);
    float mass() const;
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    Vec2 position() const;

    // Made on first need, so colliders created before their body still find it.
    BodyId ensureBody();
    BodyId id() const { return body_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PhysicsWorld& bodies() const;

    RigidbodySettings settings_;
    BodyId body_ = 0;
};

} // namespace sky
