/*
 * Runs a Box2D world behind plain integer ids. Public calls find their record by id and send
 * changes through apply, which performs them at once or queues them while Box2D is stepping. Solid
 * contacts are recorded by Box2D's callback during the step; trigger overlaps are found
 * afterwards, by testing shapes that moved or changed and comparing the sorted pairs with those of
 * the step before. The order inside step matters: frozen axes are held, the world is simulated,
 * the axes are restored, queued changes run, the caller moves its objects, and triggers are polled
 * last.
 */
#include "platform/physics_world.hpp"

#include <algorithm>
#include <array>
#include <box2d/box2d.h>
#include <functional>
#include <numbers>
#include <unordered_set>
#include <utility>

namespace sky {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// Box2D aborts on a box without area once it has density; nothing in the game is thinner.
constexpr float kMinBoxSize = 0.01f;
// Gives a point query a box with some area for the broad phase. It only gathers candidates; the
// exact test uses the point itself.
constexpr float kPointQueryHalfSize = 0.001f;
// Below this share of the total, the inertia about the centre is rounding left over from a
// body that cannot turn, and handing it back to Box2D would trip its positive-inertia check.
constexpr float kInertiaRoundoff = 1e-4f;
// Each id takes half of the 64-bit key, so a ShapeId has to fit in 32 bits.
constexpr int kPairIdBits = 32;

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 toVec(b2Vec2 v) {
    return {v.x, v.y};
}
float toRadians(float degrees) {
    return degrees / kDegreesPerRadian;
}
float toDegrees(float radians) {
    return radians * kDegreesPerRadian;
}

b2BodyType toB2(BodyType type) {
    switch (type) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

BodyType fromB2(b2BodyType type) {
    switch (type) {
    case b2_staticBody:
        return BodyType::Static;
    case b2_kinematicBody:
        return BodyType::Kinematic;
    case b2_dynamicBody:
        break;
    }
    return BodyType::Dynamic;
}

bool validLayer(int layer) {
    return layer >= 0 && layer < kPhysicsLayerCount;
}
// The layer must be in range, since shifting by the mask's width or more is undefined. addShape
// and setShapeLayer keep stored layers valid. A mask of binary 101 accepts layers 0 and 2 and
// rejects 1.
bool inMask(LayerMask mask, int layer) {
    return ((mask >> layer) & 1u) != 0;
}

// A (trigger, other) pair as one sortable number.
std::uint64_t pairKey(ShapeId trigger, ShapeId other) {
    // Trigger 2 with other 5 gives 2 * 2^32 + 5 = 8589934597. The order of the ids counts: two
    // overlapping triggers are stored as two keys, one each way.
    return (std::uint64_t{trigger} << kPairIdBits) | other;
}
ShapeId pairTrigger(std::uint64_t key) {
    return static_cast<ShapeId>(key >> kPairIdBits);
}
ShapeId pairOther(std::uint64_t key) {
    return static_cast<ShapeId>(key);
}

b2Transform identityTransform() {
    b2Transform xf;
    xf.SetIdentity();
    return xf;
}

// The fixture's user data holds the address of this record, so the record must not move while a
// fixture exists; the shapes vector therefore stores pointers, which stay good when it grows. The
// record outlives its fixture while the shape is disabled.
struct ShapeRecord {
    ShapeId id = 0;
    BodyId body = 0;
    ShapeSettings settings;
    b2PolygonShape box;
    b2CircleShape circle;
    b2Fixture* fixture = nullptr; // none while disabled
    bool enabled = true;
    bool touched = false; // its trigger pairs are tested again at the next step

    void makeGeometry() {
        if (settings.kind == ShapeSettings::Kind::Box) {
            // SetAsBox takes half extents: a 2 by 1 box passes 1 and 0.5, and a width of 0 is
            // raised to 0.01 and passes 0.005. The offset is in the body's local space.
            box.SetAsBox(std::max(settings.size.x, kMinBoxSize) * 0.5f,
                         std::max(settings.size.y, kMinBoxSize) * 0.5f, toB2(settings.offset),
                         0.0f);
        } else {
            circle.m_p = toB2(settings.offset);
            circle.m_radius = std::max(settings.radius, 0.0f);
        }
    }

    const b2Shape& geometry() const {
        if (settings.kind == ShapeSettings::Kind::Box) {
            return box;
        }
        return circle;
    }
};

struct BodyRecord {
    BodyId id = 0;
    b2Body* body = nullptr; // none until a creation asked for inside Box2D's step is applied
    std::vector<ShapeId> shapes;
    // Zero or less leaves the mass that Box2D computes from the shapes.
    float massOverride = 0.0f;
    bool freezeX = false;
    bool freezeY = false;
    // Written by holdFrozen and read by restoreFrozen within one step; stale at other times.
    b2Vec2 heldPosition;
    b2Transform polled; // where the last trigger test saw it
};

// Compares exactly, without a tolerance, so even the smallest drift counts as a move and has the
// body's triggers tested again.
bool sameTransform(const b2Transform& a, const b2Transform& b) {
    return a.p.x == b.p.x && a.p.y == b.p.y && a.q.s == b.q.s && a.q.c == b.q.c;
}

// Works for fixtures made by attach, which stores the record's address in them; one created
// directly on the Box2D world carries no record.
ShapeRecord& recordOf(b2Fixture& fixture) {
    return *reinterpret_cast<ShapeRecord*>(fixture.GetUserData().pointer);
}

template <class Visit> class FixtureQuery final : public b2QueryCallback {
public:
    explicit FixtureQuery(Visit& visit) : visit_(visit) {}
    // Returning true asks Box2D for the next candidate, so a visitor cannot end the query early.
    bool ReportFixture(b2Fixture* fixture) override {
        visit_(*fixture);
        return true;
    }

private:
    Visit& visit_;
};

// The visitor receives candidates by their enlarged broad-phase boxes, not proven overlaps, so a
// caller that needs a real overlap must test the shapes. Fixtures of disabled bodies are not in
// the broad phase and are never visited.
template <class Visit> void forEachFixture(const b2World& world, const b2AABB& box, Visit visit) {
    FixtureQuery<Visit> query(visit);
    world.QueryAABB(&query, box);
}

// Walks the broad phase as b2World::RayCast does, but tests the layer before the shape: a ray
// through a crowd on other layers then costs a box test per body, not an exact one. Hits come in
// tree order; clipping the ray to each accepted hit leaves the nearest one last.
class NearestRayHit {
public:
    NearestRayHit(const b2BroadPhase& broadPhase, LayerMask mask)
        : broadPhase_(broadPhase), mask_(mask) {}
    float RayCastCallback(const b2RayCastInput& input, std::int32_t proxyId) {
        const auto& proxy = *static_cast<const b2FixtureProxy*>(broadPhase_.GetUserData(proxyId));
        const ShapeRecord& shape = recordOf(*proxy.fixture);
        b2RayCastOutput output;
        if (!inMask(mask_, shape.settings.layer) ||
            !proxy.fixture->RayCast(&output, input, proxy.childIndex)) {
            // Returning the current limit leaves the ray at its present length, so a rejected
            // shape does not hide those behind it.
            return input.maxFraction;
        }
        // On a ray from (0, 0) to (8, 0), a fraction of 0.25 gives the point (2, 0). Returning
        // that fraction cuts the ray there, and later shapes can only hit nearer.
        const b2Vec2 point = (1.0f - output.fraction) * input.p1 + output.fraction * input.p2;
        hit = {shape.id, toVec(point), toVec(output.normal), output.fraction};
        return output.fraction;
    }

    std::optional<RayHit> hit; // distance holds the fraction of the ray

private:
    const b2BroadPhase& broadPhase_;
    LayerMask mask_;
};

} // namespace

// The Box2D world keeps pointers to this object as its filter and listener, so it must stay at one
// address; PhysicsWorld holds it through a pointer.
struct PhysicsWorld::Impl final : b2ContactFilter, b2ContactListener {
    explicit Impl(Vec2 gravity) : world(toB2(gravity)) {
        layerMatrix.fill(kAllLayers);
        world.SetContactFilter(this);
        world.SetContactListener(this);
    }

    // Slot 0 and the slots of destroyed records hold null, and an id past the end gives null as
    // well, so testing the result covers each of these cases.
    BodyRecord* body(BodyId id) const { return id < bodies.size() ? bodies[id].get() : nullptr; }
    ShapeRecord* shape(ShapeId id) const { return id < shapes.size() ? shapes[id].get() : nullptr; }
    // Also null for a body whose creation is still queued.
    b2Body* liveBody(BodyId id) const {
        const BodyRecord* record = body(id);
        return record != nullptr ? record->body : nullptr;
    }

    // Reads one row only and relies on setLayersCollide keeping the matrix symmetric. Neither
    // layer is checked here, so both must be valid.
    bool collide(int a, int b) const { return inMask(layerMatrix[a], b); }

    // Box2D aborts on structural changes inside its step; those wait for it to finish.
    template <class Op> void apply(Op&& op) {
        if (world.IsLocked()) {
            // Requests keep their order, so a body asked for during the step is created before the
            // shapes added to it are attached. Operations may run after their caller has returned
            // and must capture by value.
            deferred.emplace_back(std::forward<Op>(op));
            return;
        }
        op();
    }
    // The id is looked up when the operation runs, not when it is asked for: an earlier queued
    // operation may have destroyed the body, and then nothing happens.
    template <class Op> void onBody(BodyId id, Op op) {
        apply([this, id, op] {
            if (BodyRecord* record = body(id); record != nullptr && record->body != nullptr) {
                op(*record);
            }
        });
    }
    // Unlike onBody, this does not ask for a Box2D object: the settings of a disabled shape can
    // change too, so operations must test record.fixture before using it.
    template <class Op> void onShape(ShapeId id, Op op) {
        apply([this, id, op] {
            if (ShapeRecord* record = shape(id)) {
                op(*record);
            }
        });
    }

    // Builds the fixture from the record. It does nothing for a shape that is disabled or already
    // attached, so enabling a shape twice does not create a second fixture.
    void attach(ShapeRecord& record) {
        BodyRecord* owner = body(record.body);
        if (owner == nullptr || owner->body == nullptr || record.fixture != nullptr ||
            !record.enabled) {
            return;
        }
        b2FixtureDef def;
        def.shape = &record.geometry();
        def.density = record.settings.density;
        def.friction = record.settings.friction;
        def.restitution = record.settings.restitution;
        def.isSensor = record.settings.trigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&record);
        record.fixture = owner->body->CreateFixture(&def);
        // Creating a fixture makes Box2D recompute the mass, so the override has to come after it.
        applyMassOverride(*owner);
        touch(record);
        // A disabled body's fixtures have no broad-phase boxes, and wakeUnder reads one.
        if (owner->body->IsEnabled()) {
            wakeUnder(*record.fixture);
        }
    }

    // Leaves the record and its geometry in place for a later attach. The touched shape finds no
    // pairs at the next step, so its trigger overlaps end with an exit event, whereas forget drops
    // them without one.
    void detach(ShapeRecord& record) {
        if (record.fixture == nullptr) {
            return;
        }
        BodyRecord& owner = *body(record.body);
        touch(record);
        owner.body->DestroyFixture(record.fixture);
        record.fixture = nullptr;
        applyMassOverride(owner);
    }

    // Drops every trace of a shape whose fixture is gone, so no event names it again.
    void forget(ShapeId id) {
        std::erase_if(livePairs, [id](std::uint64_t key) {
            return pairTrigger(key) == id || pairOther(key) == id;
        });
        // The slot stays behind empty, so later ids keep their places. The id may still be in
        // touched, where retestTouchedPairs skips it.
        shapes[id].reset();
    }

    // Box2D recomputes the mass from the shapes on every shape or type change; an override
    // scales it (and the inertia with it) back to the asked-for value.
    void applyMassOverride(BodyRecord& record) const {
        if (record.massOverride <= 0.0f || record.body->GetType() != b2_dynamicBody) {
            return;
        }
        b2MassData data;
        record.body->GetMassData(&data);
        const float offsetSquared = b2Dot(data.center, data.center);
        // Box2D reports inertia about the body's origin. The share due to the centre's offset is
        // taken out, the rest is scaled with the mass, and the share for the new mass is put back.
        // With mass 2, inertia 3 and a centre 1 away, centreInertia is 1; an override of 4 gives 1
        // * 2 + 4 * 1 = 6.
        const float centreInertia = data.I - data.mass * offsetSquared;
        const float scale = record.massOverride / data.mass;
        data.mass = record.massOverride;
        data.I = centreInertia > kInertiaRoundoff * data.I
                     ? centreInertia * scale + data.mass * offsetSquared
                     : 0.0f;
        record.body->SetMassData(&data);
    }

    void clampFrozenVelocity(const BodyRecord& record) const {
        b2Vec2 v = record.body->GetLinearVelocity();
        if (record.freezeX) {
            v.x = 0.0f;
        }
        if (record.freezeY) {
            v.y = 0.0f;
        }
        record.body->SetLinearVelocity(v);
    }

    // Clears the speed on frozen axes before the solver runs and notes where each body stands.
    // destroyBody takes its id out of frozen, so the records read here exist, though a body may
    // still be waiting for its creation.
    void holdFrozen() {
        for (BodyId id : frozen) {
            BodyRecord& record = *bodies[id];
            if (record.body != nullptr) {
                record.heldPosition = record.body->GetPosition();
                clampFrozenVelocity(record);
            }
        }
    }

    // Contacts can still push a body along a frozen axis inside the step, so the noted coordinate
    // is put back. With x frozen at 3, a body pushed from (3, 5) to (3.2, 4.9) ends at (3, 4.9).
    void restoreFrozen() {
        for (BodyId id : frozen) {
            BodyRecord& record = *bodies[id];
            if (record.body == nullptr) {
                continue;
            }
            b2Vec2 p = record.body->GetPosition();
            if (record.freezeX) {
                p.x = record.heldPosition.x;
            }
            if (record.freezeY) {
                p.y = record.heldPosition.y;
            }
            record.body->SetTransform(p, record.body->GetAngle());
            clampFrozenVelocity(record);
        }
    }

    void runDeferred() {
        // The queue is emptied before the first operation runs, so an operation that adds to it
        // cannot disturb the list being walked.
        for (const auto& op : std::exchange(deferred, {})) {
            op();
        }
    }

    // Box2D updates a contact only while one of its bodies is awake, and moving, adding or
    // enabling a shape wakes nothing: what the shape now overlaps is woken, so it meets the shape
    // at the next step as it would have awake. Triggers need none of this: their test asks the
    // broad phase, where sleeping bodies stay.
    void wakeUnder(b2Fixture& fixture) {
        fixture.GetBody()->SetAwake(true);
        // The fixture's broad-phase box is slightly enlarged, so a close neighbour that does not
        // touch it may be woken as well.
        forEachFixture(world, fixture.GetAABB(0), [](b2Fixture& other) {
            if (!other.GetBody()->IsAwake()) {
                other.GetBody()->SetAwake(true);
            }
        });
    }
    // A moved trigger meets nothing through Box2D, so what it now covers sleeps on.
    void wakeUnderSolids(b2Body& body) {
        for (b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f->IsSensor()) {
                body.SetAwake(true);
            } else {
                wakeUnder(*f);
            }
        }
    }
    // The shape's trigger pairs, as trigger and as other, are tested again at the next step.
    void touch(ShapeRecord& shape) {
        // The flag keeps an id in the list once, however often the shape changes before the next
        // step.
        if (!shape.touched) {
            shape.touched = true;
            touched.push_back(shape.id);
        }
    }
    // A change to a body is one to each of its shapes; one to a shape alone (many shapes share
    // the level's fixed body) costs the next step that shape's test only.
    void touch(BodyId id) {
        if (const BodyRecord* record = body(id)) {
            for (ShapeId shapeId : record->shapes) {
                touch(*shapes[shapeId]);
            }
        }
    }

    // Reads the type from Box2D, so it has to follow the body's creation or type change. The
    // movable set thus names only bodies that exist in Box2D, which touchMovedBodies relies on.
    void trackMovable(BodyRecord& record) {
        if (record.body->GetType() == b2_staticBody) {
            movable.erase(record.id);
        } else {
            movable.insert(record.id);
        }
    }

    // Only code moves a static body, and it touches the body when it does; the others are
    // compared with where the last test saw them.
    void touchMovedBodies() {
        for (BodyId id : movable) {
            BodyRecord& record = *bodies[id];
            if (!sameTransform(record.body->GetTransform(), record.polled)) {
                record.polled = record.body->GetTransform();
                touch(id);
            }
        }
    }

    // Needs a record for the id. Pairs in livePairs always have one, because forget removes those
    // of a deleted shape.
    bool untouched(ShapeId id) const { return !shapes[id]->touched; }

    // Pairs between two shapes whose bodies have not moved or changed are still what they were;
    // the others are found again from the touched side.
    void retestTouchedPairs() {
        // Has to come before the loop below, which clears the flags; afterwards, ended pairs would
        // look untouched and be kept.
        for (std::uint64_t key : livePairs) {
            if (untouched(pairTrigger(key)) && untouched(pairOther(key))) {
                overlapping.push_back(key);
            }
        }
        for (ShapeId id : touched) {
            ShapeRecord* record = shape(id);
            if (record == nullptr) {
                continue;
            }
            record->touched = false;
            if (record->fixture != nullptr && record->fixture->GetBody()->IsEnabled()) {
                findTriggerPairs(*record);
            }
        }
        touched.clear();
        // A pair whose two shapes were both touched is found from each side. Sorting brings the
        // copies together for removal and gives emitDifference the order it needs.
        std::sort(overlapping.begin(), overlapping.end());
        overlapping.erase(std::unique(overlapping.begin(), overlapping.end()), overlapping.end());
    }

    // Box2D makes no contact between two non-dynamic bodies, so the broad phase is asked for
    // what overlaps the shape, on the positions the step has just produced.
    void findTriggerPairs(const ShapeRecord& shape) {
        const b2Body* owner = shape.fixture->GetBody();
        // The shape must have a fixture on an enabled body, which retestTouchedPairs checks, as
        // GetAABB fails without a broad-phase box. Shapes on the same body never pair with each
        // other.
        forEachFixture(world, shape.fixture->GetAABB(0), [&](b2Fixture& fixture) {
            const ShapeRecord& other = recordOf(fixture);
            if (fixture.GetBody() == owner ||
                !collide(shape.settings.layer, other.settings.layer)) {
                return;
            }
            if (shape.settings.trigger && overlaps(*shape.fixture, fixture)) {
                overlapping.push_back(pairKey(shape.id, other.id));
            }
            if (other.settings.trigger && overlaps(fixture, *shape.fixture)) {
                overlapping.push_back(pairKey(other.id, shape.id));
            }
        });
    }

    static bool overlaps(const b2Fixture& trigger, const b2Fixture& other) {
        // Boxes and circles have a single child each, hence index 0 for both.
        return b2TestOverlap(trigger.GetShape(), 0, other.GetShape(), 0,
                             trigger.GetBody()->GetTransform(), other.GetBody()->GetTransform());
    }

    void pollTriggers() {
        touchMovedBodies();
        overlapping.clear();
        retestTouchedPairs();
        // Exits are reported first, then enters, then a stay for each current pair, including
        // those that have just begun. If pairs 1 and 2 overlapped before and 2 and 3 do now, the
        // events are exit 1, enter 3, stay 2, stay 3.
        emitDifference(livePairs, overlapping, ContactEvent::Kind::TriggerExit);
        emitDifference(overlapping, livePairs, ContactEvent::Kind::TriggerEnter);
        for (std::uint64_t key : overlapping) {
            emit(key, ContactEvent::Kind::TriggerStay);
        }
        // Swapping keeps the storage of both lists for the next step.
        livePairs.swap(overlapping);
    }

    void emit(std::uint64_t key, ContactEvent::Kind kind) {
        events.push_back({kind, pairTrigger(key), pairOther(key), {}, {}});
    }

    void emitDifference(const std::vector<std::uint64_t>& from,
                        const std::vector<std::uint64_t>& without, ContactEvent::Kind kind) {
        // Both lists are sorted, so this position only moves forward. From {3, 5, 9} without {5,
        // 7}, the keys 3 and 9 are emitted.
        auto other = without.begin();
        for (std::uint64_t key : from) {
            other = std::lower_bound(other, without.end(), key);
            if (other == without.end() || *other != key) {
                emit(key, kind);
            }
        }
    }

    // Triggers never make Box2D contacts: the poll above is their only source of events.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return !a->IsSensor() && !b->IsSensor() &&
               collide(recordOf(*a).settings.layer, recordOf(*b).settings.layer);
    }

    // Runs while the world is locked, so the contact is only recorded. The place reported is the
    // average of the contact points: (1, 0) and (3, 0) give (2, 0). For these events the trigger
    // field simply holds the first shape and other the second.
    void BeginContact(b2Contact* contact) override {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const int count = contact->GetManifold()->pointCount;
        Vec2 point;
        for (int i = 0; i < count; ++i) {
            point += toVec(manifold.points[i]);
        }
        if (count > 0) {
            point = point * (1.0f / static_cast<float>(count));
        }
        events.push_back({ContactEvent::Kind::CollisionEnter, recordOf(*contact->GetFixtureA()).id,
                          recordOf(*contact->GetFixtureB()).id, point, toVec(manifold.normal)});
    }

    b2World world;
    std::array<LayerMask, kPhysicsLayerCount> layerMatrix{};
    // Indexed by id, which is never reused; slot 0 stands for "none".
    std::vector<std::unique_ptr<BodyRecord>> bodies = std::vector<std::unique_ptr<BodyRecord>>(1);
    std::vector<std::unique_ptr<ShapeRecord>> shapes = std::vector<std::unique_ptr<ShapeRecord>>(1);
    std::unordered_set<BodyId> movable;   // dynamic and kinematic bodies
    std::vector<ShapeId> touched;         // shapes whose trigger pairs the next step tests
    std::unordered_set<BodyId> frozen;    // bodies with a frozen axis
    std::vector<std::uint64_t> livePairs; // sorted pairs overlapping after the last step
    // Filled by each poll with the pairs found now; after the swap it holds the older list until
    // the next poll clears it.
    std::vector<std::uint64_t> overlapping;
    std::vector<ContactEvent> events;
    std::vector<std::function<void()>> deferred;
};

PhysicsWorld::PhysicsWorld(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}

// Defined here, where Impl is a complete type, as its unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Changes made through this reference skip the bookkeeping of this class. A static body moved this
// way does not have its triggers tested again, since only the others are watched for movement.
b2World& PhysicsWorld::box2d() {
    return impl_->world;
}

// The id is valid on return even during a step, so shapes can be added at once; the Box2D body
// follows when the world is unlocked. The first body gets id 1, because slot 0 is taken.
BodyId PhysicsWorld::createBody(const BodySettings& settings) {
    const auto id = static_cast<BodyId>(impl_->bodies.size());
    auto& record = impl_->bodies.emplace_back(std::make_unique<BodyRecord>());
    record->id = id;
    // A new body has no shapes and so no mass to scale yet; attach applies this when one arrives.
    record->massOverride = settings.mass;
    impl_->apply([this, id, settings] {
        BodyRecord* created = impl_->body(id);
        if (created == nullptr) {
            return;
        }
        b2BodyDef def;
        def.type = toB2(settings.type);
        def.position = toB2(settings.position);
        def.angle = toRadians(settings.angleDegrees);
        def.gravityScale = settings.gravityScale;
        def.fixedRotation = settings.fixedRotation;
        def.bullet = settings.continuous;
        created->body = impl_->world.CreateBody(&def);
        impl_->trackMovable(*created);
        impl_->touch(id);
    });
    return id;
}

void PhysicsWorld::destroyBody(BodyId body) {
    impl_->apply([this, body] {
        BodyRecord* record = impl_->body(body);
        if (record == nullptr) {
            return;
        }
        // Box2D destroys the fixtures together with the body, so the records are dropped without
        // detaching each one. No exit events follow for their trigger pairs.
        for (ShapeId id : record->shapes) {
            impl_->forget(id);
        }
        impl_->frozen.erase(body);
        impl_->movable.erase(body);
        if (record->body != nullptr) {
            impl_->world.DestroyBody(record->body);
        }
        impl_->bodies[body].reset();
    });
}

// Returns 0 for an unknown body. An invalid layer becomes 0 here, whereas setShapeLayer ignores
// such a request and keeps the layer it had.
ShapeId PhysicsWorld::addShape(BodyId body, const ShapeSettings& settings) {
    BodyRecord* owner = impl_->body(body);
    if (owner == nullptr) {
        return 0;
    }
    const auto id = static_cast<ShapeId>(impl_->shapes.size());
    auto& record = *impl_->shapes.emplace_back(std::make_unique<ShapeRecord>());
    record.id = id;
    record.body = body;
    record.settings = settings;
    if (!validLayer(settings.layer)) {
        record.settings.layer = 0;
    }
    record.makeGeometry();
    owner->shapes.push_back(id);
    impl_->onShape(id, [this](ShapeRecord& added) { impl_->attach(added); });
    return id;
}

void PhysicsWorld::removeShape(ShapeId shape) {
    impl_->onShape(shape, [this](ShapeRecord& record) {
        // The fixture points at the record, so it goes first. forget comes last because it
        // destroys the very record that the reference names.
        impl_->detach(record);
        std::erase(impl_->body(record.body)->shapes, record.id);
        impl_->forget(record.id);
    });
}

void PhysicsWorld::setShapeOffset(ShapeId shape, Vec2 offset) {
    impl_->onShape(shape, [this, offset](ShapeRecord& record) {
        // Box2D keeps a fixture's geometry: a moved one is made again.
        impl_->detach(record);
        record.settings.offset = offset;
        record.makeGeometry();
        impl_->attach(record);
    });
}

void PhysicsWorld::setShapeEnabled(ShapeId shape, bool enabled) {
    impl_->onShape(shape, [this, enabled](ShapeRecord& record) {
        record.enabled = enabled;
        if (enabled) {
            impl_->attach(record);
        } else {
            impl_->detach(record);
        }
    });
}

void PhysicsWorld::setBodyEnabled(BodyId body, bool enabled) {
    impl_->onBody(body, [this, enabled](BodyRecord& record) {
        if (record.body->IsEnabled() == enabled) {
            return;
        }
        // Enabling puts the fixtures back into the broad phase, so it has to precede the wake,
        // which reads their boxes there.
        record.body->SetEnabled(enabled);
        impl_->touch(record.id);
        if (enabled) {
            impl_->wakeUnderSolids(*record.body);
        }
    });
}

void PhysicsWorld::setShapeLayer(ShapeId shape, int layer) {
    if (!validLayer(layer)) {
        return;
    }
    impl_->onShape(shape, [this, layer](ShapeRecord& record) {
        record.settings.layer = layer;
        impl_->touch(record);
        if (record.fixture != nullptr) {
            // Marks the existing contacts to be filtered again and lets new pairs form. Box2D acts
            // on this at the next step and only for awake bodies, hence the wake that follows.
            record.fixture->Refilter();
            impl_->wakeUnder(*record.fixture);
        }
    });
}

void PhysicsWorld::setShapeTrigger(ShapeId shape, bool trigger) {
    impl_->onShape(shape, [this, trigger](ShapeRecord& record) {
        record.settings.trigger = trigger;
        if (record.fixture == nullptr) {
            return;
        }
        record.fixture->SetSensor(trigger);
        record.fixture->Refilter();
        impl_->touch(record);
        // A solid that becomes a trigger no longer holds up what rests on it, and a sleeping body
        // would otherwise stay hanging there.
        impl_->wakeUnder(*record.fixture);
    });
}

bool PhysicsWorld::shapeExists(ShapeId shape) const {
    return impl_->shape(shape) != nullptr;
}

BodyId PhysicsWorld::shapeBody(ShapeId shape) const {
    const ShapeRecord* record = impl_->shape(shape);
    return record != nullptr ? record->body : 0;
}

// An unknown shape gives 0, which is a real layer too; shapeExists tells the two apart.
int PhysicsWorld::shapeLayer(ShapeId shape) const {
    const ShapeRecord* record = impl_->shape(shape);
    return record != nullptr ? record->settings.layer : 0;
}

bool PhysicsWorld::isTrigger(ShapeId shape) const {
    const ShapeRecord* record = impl_->shape(shape);
    return record != nullptr && record->settings.trigger;
}

Rect PhysicsWorld::shapeBounds(ShapeId shape) const {
    const ShapeRecord* record = impl_->shape(shape);
    const b2Body* owner = record != nullptr ? impl_->liveBody(record->body) : nullptr;
    if (owner == nullptr) {
        return {};
    }
    b2AABB box;
    // Uses the record's geometry and not the fixture, so a disabled shape has bounds as well. A
    // turned box gives the upright rectangle around it.
    record->geometry().ComputeAABB(&box, owner->GetTransform(), 0);
    // A polygon's box includes its skin, a circle's radius is the outline itself.
    const float skin = record->settings.kind == ShapeSettings::Kind::Box ? b2_polygonRadius : 0.0f;
    // A box 2 wide centred on x = 3 with a skin of s spans 2 - s to 4 + s; adding s on the left
    // and taking 2s off the width gives 2 and 2 again.
    return {box.lowerBound.x + skin, box.lowerBound.y + skin,
            box.upperBound.x - box.lowerBound.x - 2.0f * skin,
            box.upperBound.y - box.lowerBound.y - 2.0f * skin};
}

// A body that is unknown or not yet created reads as the zero vector, the same as one at the
// origin.
Vec2 PhysicsWorld::position(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? toVec(b->GetPosition()) : Vec2{};
}

float PhysicsWorld::angleDegrees(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? toDegrees(b->GetAngle()) : 0.0f;
}

void PhysicsWorld::setTransform(BodyId body, Vec2 position, float angleDegrees) {
    impl_->onBody(body, [this, position, angleDegrees](BodyRecord& record) {
        const b2Vec2 to = toB2(position);
        const float angle = toRadians(angleDegrees);
        // Put back where it is, a body has not moved: nothing under it needs waking.
        if (to == record.body->GetPosition() && angle == record.body->GetAngle()) {
            return;
        }
        record.body->SetTransform(to, angle);
        impl_->touch(record.id);
        if (record.body->IsEnabled()) {
            impl_->wakeUnderSolids(*record.body);
        }
    });
}

Vec2 PhysicsWorld::velocity(BodyId body) const {
    const BodyRecord* record = impl_->body(body);
    if (record == nullptr || record->body == nullptr) {
        return {};
    }
    const b2Vec2 v = record->body->GetLinearVelocity();
    // setVelocity may store a speed along a frozen axis, which stays in Box2D until the next step
    // clears it. Callers read zero in the meantime.
    return {record->freezeX ? 0.0f : v.x, record->freezeY ? 0.0f : v.y};
}

void PhysicsWorld::setVelocity(BodyId body, Vec2 velocity) {
    impl_->onBody(
        body, [velocity](BodyRecord& record) { record.body->SetLinearVelocity(toB2(velocity)); });
}

float PhysicsWorld::angularVelocity(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? toDegrees(b->GetAngularVelocity()) : 0.0f;
}

void PhysicsWorld::setAngularVelocity(BodyId body, float degreesPerSecond) {
    impl_->onBody(body, [degreesPerSecond](BodyRecord& record) {
        // Box2D still integrates the angle of a fixed-rotation body that was given a spin.
        if (!record.body->IsFixedRotation()) {
            record.body->SetAngularVelocity(toRadians(degreesPerSecond));
        }
    });
}

float PhysicsWorld::gravityScale(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? b->GetGravityScale() : 0.0f;
}

void PhysicsWorld::setGravityScale(BodyId body, float scale) {
    impl_->onBody(body, [scale](BodyRecord& record) {
        record.body->SetGravityScale(scale);
        // Gravity does not act on a sleeping body, so without this the new scale would show only
        // after something else woke it.
        record.body->SetAwake(true);
    });
}

BodyType PhysicsWorld::bodyType(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? fromB2(b->GetType()) : BodyType::Static;
}

void PhysicsWorld::setBodyType(BodyId body, BodyType type) {
    impl_->onBody(body, [this, type](BodyRecord& record) {
        // Box2D recomputes the mass when the type changes, and trackMovable reads the new type, so
        // both calls have to come after this one.
        record.body->SetType(toB2(type));
        impl_->applyMassOverride(record);
        impl_->trackMovable(record);
        impl_->touch(record.id);
    });
}

void PhysicsWorld::setConstraints(BodyId body, bool freezeX, bool freezeY, bool freezeRotation) {
    impl_->onBody(body, [this, body, freezeX, freezeY, freezeRotation](BodyRecord& record) {
        record.freezeX = freezeX;
        record.freezeY = freezeY;
        // Only the position axes need the hold and restore around each step; Box2D itself keeps
        // the rotation fixed.
        if (freezeX || freezeY) {
            impl_->frozen.insert(body);
        } else {
            impl_->frozen.erase(body);
        }
        // Changing this resets the mass data, so the override is applied again afterwards.
        record.body->SetFixedRotation(freezeRotation);
        impl_->applyMassOverride(record);
    });
}

float PhysicsWorld::mass(BodyId body) const {
    const b2Body* b = impl_->liveBody(body);
    return b != nullptr ? b->GetMass() : 0.0f;
}

void PhysicsWorld::addForce(BodyId body, Vec2 force) {
    // Box2D drops a force on a sleeping body unless it wakes it.
    impl_->onBody(
        body, [force](BodyRecord& record) { record.body->ApplyForceToCenter(toB2(force), true); });
}

void PhysicsWorld::addImpulse(BodyId body, Vec2 impulse) {
    impl_->onBody(body, [impulse](BodyRecord& record) {
        record.body->ApplyLinearImpulseToCenter(toB2(impulse), true);
    });
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        return;
    }
    impl_->apply([this, a, b, collide] {
        auto& matrix = impl_->layerMatrix;
        // Both rows are written because collide reads just one of them. For layers 1 and 3, bitA
        // is 2 and bitB is 8; switching the pair off clears 8 in row 1 and 2 in row 3.
        const LayerMask bitA = 1u << a;
        const LayerMask bitB = 1u << b;
        matrix[a] = collide ? (matrix[a] | bitB) : (matrix[a] & ~bitB);
        matrix[b] = collide ? (matrix[b] | bitA) : (matrix[b] & ~bitA);
        // Box2D asks the filter only when two boxes begin to overlap.
        for (b2Body* body = impl_->world.GetBodyList(); body != nullptr; body = body->GetNext()) {
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                ShapeRecord& shape = recordOf(*f);
                if (shape.settings.layer == a || shape.settings.layer == b) {
                    f->Refilter();
                    impl_->touch(shape);
                    body->SetAwake(true);
                }
            }
        }
    });
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return validLayer(a) && validLayer(b) && impl_->collide(a, b);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    impl_->apply([this, gravity] {
        impl_->world.SetGravity(toB2(gravity));
        for (b2Body* body = impl_->world.GetBodyList(); body != nullptr; body = body->GetNext()) {
            // A sleeping body would ignore the new gravity until something else woke it.
            body->SetAwake(true);
        }
    });
}

Vec2 PhysicsWorld::gravity() const {
    return toVec(impl_->world.GetGravity());
}

void PhysicsWorld::step(float dt, const std::function<void()>& moved) {
    // Cleared before the simulation, because BeginContact adds to the list while Step runs.
    impl_->events.clear();
    impl_->holdFrozen();
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->restoreFrozen();
    // Runs after the frozen axes are restored; earlier, a queued setTransform along a frozen axis
    // would be undone.
    impl_->runDeferred();
    if (moved) {
        // The world is unlocked by now, so a transform set in this callback takes effect at once
        // and the poll below sees it.
        moved();
    }
    impl_->pollTriggers();
}

// The reference shows the latest step only: the next one clears and refills the same list.
const std::vector<ContactEvent>& PhysicsWorld::events() const {
    return impl_->events;
}

// The mask alone decides what can be hit, so triggers count as well as solids.
std::optional<RayHit> PhysicsWorld::rayCast(Vec2 origin, Vec2 direction, float distance,
                                            LayerMask mask) const {
    const float length = direction.length();
    const bool hasLength = length > 0.0f && distance > 0.0f;
    const Vec2 unit = hasLength ? direction * (1.0f / length) : Vec2{};
    // Box2D's ray test misses a shape that the ray starts inside, so the origin is tested first.
    // Such a hit has distance 0 and a normal against the ray, or a zero normal if the ray has no
    // length.
    if (const auto inside = overlapPoint(origin, mask)) {
        return RayHit{*inside, origin, unit * -1.0f, 0.0f};
    }
    const b2Vec2 from = toB2(origin);
    const b2Vec2 to = toB2(origin + unit * distance);
    // A ray of no length, or one whose ends round to the same point, would abort Box2D.
    if ((to - from).LengthSquared() <= 0.0f) {
        return std::nullopt;
    }
    const b2BroadPhase& broadPhase = impl_->world.GetContactManager().m_broadPhase;
    NearestRayHit nearest(broadPhase, mask);
    b2RayCastInput input;
    input.p1 = from;
    input.p2 = to;
    input.maxFraction = 1.0f;
    broadPhase.RayCast(&nearest, input);
    if (nearest.hit) {
        // The hit held a fraction of the ray until here: 0.25 of a distance of 8 becomes 2.
        nearest.hit->distance *= distance;
    }
    return nearest.hit;
}

std::vector<ShapeId> PhysicsWorld::overlapCircle(Vec2 centre, float radius, LayerMask mask) const {
    b2CircleShape circle;
    circle.m_p = toB2(centre);
    circle.m_radius = std::max(radius, 0.0f);
    // The centre is already in world space inside the circle, so the circle itself needs no
    // transform.
    const b2Transform identity = identityTransform();
    b2AABB box;
    circle.ComputeAABB(&box, identity, 0);
    std::vector<ShapeId> found;
    forEachFixture(impl_->world, box, [&](b2Fixture& fixture) {
        const ShapeRecord& shape = recordOf(fixture);
        if (inMask(mask, shape.settings.layer) &&
            b2TestOverlap(fixture.GetShape(), 0, &circle, 0, fixture.GetBody()->GetTransform(),
                          identity)) {
            found.push_back(shape.id);
        }
    });
    // The broad phase reports in tree order, which depends on how the tree was built; sorting by
    // id gives callers a stable order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::optional<ShapeId> PhysicsWorld::overlapPoint(Vec2 point, LayerMask mask) const {
    const b2Vec2 p = toB2(point);
    const b2Vec2 half(kPointQueryHalfSize, kPointQueryHalfSize);
    b2AABB box;
    box.lowerBound = p - half;
    box.upperBound = p + half;
    std::optional<ShapeId> lowest;
    forEachFixture(impl_->world, box, [&](b2Fixture& fixture) {
        const ShapeRecord& shape = recordOf(fixture);
        if (inMask(mask, shape.settings.layer) && fixture.TestPoint(p) &&
            (!lowest || shape.id < *lowest)) {
            lowest = shape.id;
        }
    });
    return lowest;
}

} // namespace sky
