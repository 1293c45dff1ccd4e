#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class b2World;

namespace sky {

enum class BodyType { Static, Kinematic, Dynamic };

using BodyId = std::uint32_t;    // never reused within a world; 0 means none
using ShapeId = std::uint32_t;   // never reused within a world; 0 means none
using LayerMask = std::uint32_t; // bit n = layer n (0..31)

inline constexpr int kPhysicsLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

struct BodySettings {
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    float angleDegrees = 0.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    float mass = 0.0f;       // > 0: override the shape-derived mass
    bool continuous = false; // bullet-style continuous collision for fast bodies
};

struct ShapeSettings {
    enum class Kind { Box, Circle } kind = Kind::Box;
    Vec2 size{1.0f, 1.0f}; // box full width/height
    float radius = 0.5f;   // circle
    Vec2 offset;           // centre relative to the body
    bool trigger = false;
    int layer = 0; // 0..31; anything else is stored as layer 0
    float density = 1.0f, friction = 0.0f, restitution = 0.0f;
};

struct RayHit {
    ShapeId shape;
    Vec2 point;
    Vec2 normal;
    float distance;
};

struct ContactEvent {
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter } kind;
    ShapeId trigger; // for collisions: the first solid shape
    ShapeId other;
    Vec2 point, normal; // collisions only (normal points from `trigger` to `other`)
};

// The game's view of Box2D: bodies with box and circle shapes, a 32-layer collision matrix and
// trigger/collision events gathered per fixed step.
//
// Events of a step, in this order: CollisionEnter as Box2D found them, then TriggerExit, then
// TriggerEnter, then one TriggerStay for every trigger pair overlapping after the step. A pair
// that entered in a step also stays in it, so a stay handler sees every overlapping frame.
// Trigger events sort by (trigger, other) within their kind, so a run replays the same way.
//
// Triggers report against every shape of another body whose layer collides with theirs, on any
// body type, static against static too, and two overlapping triggers report once as each.
// Overlaps are tested on the positions after the step; collisions follow Box2D, which sees a
// touch on the step after the bodies reach each other. Polygons carry Box2D's 0.01 skin, so
// triggers and overlapCircle count shapes closer than that as overlapping.
//
// A body moves at most 2 units per step (Box2D's b2_maxTranslation): 120 units/s at 60 steps
// per second, whatever velocity it is given. Bodies at rest fall asleep and cost nothing, yet
// they are met as if awake: triggers and queries report them, and moving, adding or enabling a
// shape wakes what it lands on, as does any change of velocity, force or gravity. Only pairs on
// bodies that moved or changed since the last step are tested again.
//
// Every call accepts stale or unknown ids: mutators ignore them, getters return zeros.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    BodyId createBody(const BodySettings& settings);
    void destroyBody(BodyId body); // also removes its shapes; no events for them
    ShapeId addShape(BodyId body, const ShapeSettings& settings);
    void removeShape(ShapeId shape); // no events for it afterwards
    // A disabled shape touches and reports nothing; its live trigger pairs get TriggerExit at
    // the next step.
    void setShapeEnabled(ShapeId shape, bool enabled);
    // Where the shape sits on its body: its pairs carry on, met or left at the next step.
    void setShapeOffset(ShapeId shape, Vec2 offset);
    void setBodyEnabled(BodyId body, bool enabled);
    void setShapeLayer(ShapeId shape, int layer); // takes effect for existing overlaps
    void setShapeTrigger(ShapeId shape, bool trigger);

    bool shapeExists(ShapeId shape) const;
    BodyId shapeBody(ShapeId shape) const;
    int shapeLayer(ShapeId shape) const;
    bool isTrigger(ShapeId shape) const;
    Rect shapeBounds(ShapeId shape) const; // world AABB without the skin, disabled shapes too

    Vec2 position(BodyId body) const;
    float angleDegrees(BodyId body) const;
    // Moves the body now; contacts follow at the next step.
    void setTransform(BodyId body, Vec2 position, float angleDegrees);
    Vec2 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec2 velocity);
    float angularVelocity(BodyId body) const; // degrees per second
    void setAngularVelocity(BodyId body, float degreesPerSecond);
    float gravityScale(BodyId body) const;
    void setGravityScale(BodyId body, float scale);
    BodyType bodyType(BodyId body) const;
    void setBodyType(BodyId body, BodyType type);
    // A frozen axis keeps its coordinate through every step, whatever pushes the body.
    void setConstraints(BodyId body, bool freezeX, bool freezeY, bool freezeRotation);
    float mass(BodyId body) const;              // 0 for static and kinematic bodies
    void addForce(BodyId body, Vec2 force);     // velocity += force / mass * step at the next step
    void addImpulse(BodyId body, Vec2 impulse); // velocity += impulse / mass at once

    void setLayersCollide(int a, int b, bool collide); // symmetric; refilters existing contacts
    bool layersCollide(int a, int b) const;            // all pairs collide at creation
    void setGravity(Vec2 gravity);
    Vec2 gravity() const;

    // One fixed step (the game uses 1/60 s). Changes asked for while Box2D is inside its step
    // (from one of its callbacks) wait until the step is over. `moved` runs once the bodies have
    // moved and before the trigger overlaps are tested, so a shape it places where a body has
    // just arrived meets what that body meets, in this same step.
    void step(float dt, const std::function<void()>& moved = {});
    const std::vector<ContactEvent>& events() const; // what the last step produced

    // The nearest shape on the layers of the mask, triggers included. A ray starting inside a
    // shape hits it at distance 0 with the normal against the ray; a ray of no length tests the
    // point alone. `direction` need not be unit length.
    std::optional<RayHit> rayCast(Vec2 origin, Vec2 direction, float distance,
                                  LayerMask mask) const;
    // Each shape once, in id order, tested against its real outline.
    std::vector<ShapeId> overlapCircle(Vec2 centre, float radius, LayerMask mask) const;
    // The lowest-id shape containing the point.
    std::optional<ShapeId> overlapPoint(Vec2 point, LayerMask mask) const;

private:
    friend class PhysicsWorldAccess;
    b2World& box2d();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sky
