#pragma once

#include "platform/math.hpp"
#include "platform/physics_world.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sky {

class Collider2D;
class GameObject;
class Rigidbody2D;
class World;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;

    explicit operator bool() const { return collider != nullptr; }
};

// What a solid contact tells each side: the other collider and its object.
struct Collision2D {
    Collider2D* collider = nullptr;      // the other one
    Collider2D* otherCollider = nullptr; // this side's own
    GameObject* gameObject = nullptr;    // the other one's object
    Vec2 point;
    Vec2 normal; // pointing away from this side
};

// The physics of a scene as the components see it: queries that answer with colliders, the
// layer rules, and the glue that keeps bodies and transforms in step and turns contacts into
// component calls after each step (never inside it).
class PhysicsScene {
public:
    explicit PhysicsScene(World& world);
    ~PhysicsScene();

    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) const;
    std::vector<Collider2D*> overlapCircleAll(Vec2 centre, float radius, LayerMask mask) const;
    Collider2D* overlapPoint(Vec2 point, LayerMask mask) const;
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    void setGravity(Vec2 gravity);
    Vec2 gravity() const;
    // Keeps `follower` on the position of `leader`'s body from now on: it is carried in every
    // step as soon as the body has moved, before the step's contacts are reported, so its
    // triggers meet whatever the body has just reached. It ends when either is removed.
    void follow(GameObject& follower, Rigidbody2D& leader);
    PhysicsWorld& bodies() { return *bodies_; }
    const PhysicsWorld& bodies() const { return *bodies_; }

    // The world's side.
    void step(float dt);
    void objectMoved(GameObject& object);
    void layerChanged(GameObject& object);

    // The components' side.
    void addRigidbody(Rigidbody2D& body);
    void removeRigidbody(Rigidbody2D& body);
    void addCollider(ShapeId shape, Collider2D& collider);
    void removeCollider(ShapeId shape);
    Collider2D* collider(ShapeId shape) const;
    // Colliders without a rigidbody share one static body per object.
    BodyId acquireStaticBody(GameObject& object);
    void releaseStaticBody(GameObject& object);
    // Fixed-in-place colliders share one static body at the origin, kept while any uses it. One
    // whose object is moved after all is placed again.
    BodyId acquireFixedBody(Collider2D& collider);
    void releaseFixedBody(Collider2D& collider);

private:
    struct StaticBody {
        BodyId body;
        int users;
    };
    struct Follower {
        std::uint64_t object;
        Rigidbody2D* leader;
    };

    void placeObjectsOnBodies();
    void carryFollowers();
    void dispatch(const ContactEvent& event);
    void moveBodies(GameObject& object);

    World& world_;
    std::unique_ptr<PhysicsWorld> bodies_;
    std::unordered_map<ShapeId, Collider2D*> colliders_;
    std::vector<Rigidbody2D*> rigidbodies_;
    std::vector<Follower> followers_;
    std::unordered_map<std::uint64_t, BodyId> movedBodies_; // object id -> the body that follows it
    std::unordered_map<std::uint64_t, StaticBody> staticBodies_;
    StaticBody fixedBody_{0, 0};
    std::unordered_multimap<std::uint64_t, Collider2D*> fixedColliders_; // by object id
    std::vector<ContactEvent> dispatching_; // the step's events, kept to spare an allocation
};

} // namespace sky
