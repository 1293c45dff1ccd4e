/*
 * Connects the id-based physics world to game objects and components. During step, body positions
 * are copied to the transforms and followers are carried along before triggers are tested; the
 * recorded contacts are turned into component calls once the simulation has finished. In the other
 * direction, objectMoved pushes transforms set elsewhere down to the bodies. The tables hold raw
 * pointers to colliders and rigidbodies, so each has to be taken out again before it is destroyed.
 */
#include "platform/physics_scene.hpp"

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <array>

namespace sky {

PhysicsScene::PhysicsScene(World& world)
    : world_(world), bodies_(std::make_unique<PhysicsWorld>()) {}

PhysicsScene::~PhysicsScene() = default;

// A hit on a shape without a registered collider converts to false, because the result's bool test
// looks at the collider alone.
RaycastHit2D PhysicsScene::raycast(Vec2 origin, Vec2 direction, float distance,
                                   LayerMask mask) const {
    const auto hit = bodies_->rayCast(origin, direction, distance, mask);
    if (!hit) {
        return {};
    }
    return {collider(hit->shape), hit->point, hit->normal, hit->distance};
}

namespace {

// What was removed this step is gone for contacts and queries alike, though its shape stays until
// the removals are applied.
bool usable(const Collider2D* c) {
    return c && !c->removed() && !c->gameObject().destroyed() && c->shapeId() != 0;
}

} // namespace

std::vector<Collider2D*> PhysicsScene::overlapCircleAll(Vec2 centre, float radius,
                                                        LayerMask mask) const {
    std::vector<Collider2D*> found;
    for (ShapeId shape : bodies_->overlapCircle(centre, radius, mask)) {
        if (Collider2D* c = collider(shape); usable(c)) {
            found.push_back(c);
        }
    }
    return found;
}

Collider2D* PhysicsScene::overlapPoint(Vec2 point, LayerMask mask) const {
    const auto shape = bodies_->overlapPoint(point, mask);
    return shape ? collider(*shape) : nullptr;
}

void PhysicsScene::ignoreLayerCollision(int a, int b, bool ignore) {
    bodies_->setLayersCollide(a, b, !ignore);
}

// A layer number out of range collides with nothing, so it is reported as ignored.
bool PhysicsScene::getIgnoreLayerCollision(int a, int b) const {
    return !bodies_->layersCollide(a, b);
}

void PhysicsScene::setGravity(Vec2 gravity) {
    bodies_->setGravity(gravity);
}

Vec2 PhysicsScene::gravity() const {
    return bodies_->gravity();
}

void PhysicsScene::follow(GameObject& follower, Rigidbody2D& leader) {
    // An object has one leader at most: following again replaces the earlier entry. The position
    // is set at once, so the follower need not wait for the next step.
    std::erase_if(followers_, [&follower](const Follower& f) { return f.object == follower.id(); });
    followers_.push_back({follower.id(), &leader});
    follower.transform().setPosition(leader.position());
}

void PhysicsScene::step(float dt) {
    // The callback runs after the solver and before the trigger test. Done after bodies_->step
    // returned, the same work would leave triggers tested against the followers' old places.
    bodies_->step(dt, [this] {
        placeObjectsOnBodies();
        carryFollowers();
    });
    // The list is copied: a handler may add or remove colliders.
    dispatching_ = bodies_->events();
    for (const ContactEvent& e : dispatching_) {
        dispatch(e);
    }
}

void PhysicsScene::placeObjectsOnBodies() {
    for (Rigidbody2D* rb : rigidbodies_) {
        if (rb->isActiveAndEnabled() && rb->bodyType() != BodyType::Static) {
            rb->transform().assignPositionFromBody(bodies_->position(rb->id()),
                                                   bodies_->angleDegrees(rb->id()));
        }
    }
}

void PhysicsScene::carryFollowers() {
    // Dead followers go first, so the lookup in the loop below cannot return null. The leader
    // pointer needs no test, as removeRigidbody drops the entries that name it.
    std::erase_if(followers_, [this](const Follower& f) {
        const GameObject* o = world_.object(f.object);
        return o == nullptr || o->destroyed();
    });
    for (const Follower& f : followers_) {
        // Moving the object moves its bodies, and the trigger test comes after this.
        world_.object(f.object)->transform().setPosition(f.leader->position());
    }
}

namespace {

// A contact reaches the collider's own object and, when the body sits higher up, the body's too:
// each component of theirs that `hears` it.
template <class Hears, class Fn> void notify(Collider2D& side, Hears hears, Fn call) {
    GameObject& own = side.gameObject();
    // Every step's stays come through here: no allocation for the one or two receivers.
    std::array<GameObject*, 2> receivers{&own, nullptr};
    if (Rigidbody2D* rb = side.attachedRigidbody(); rb && &rb->gameObject() != &own) {
        receivers[1] = &rb->gameObject();
    }
    for (GameObject* o : receivers) {
        if (o == nullptr) {
            continue;
        }
        // Components added by a handler wait for the next contact.
        const std::size_t count = o->components().size();
        // A handler may destroy the object, which ends the walk, or add to the list being walked,
        // which is why components are reached by index and not by iterator.
        for (std::size_t i = 0; i < count && !o->destroyed(); ++i) {
            Component& c = *o->components()[i];
            if (hears(c) && c.isActiveAndEnabled()) {
                call(c);
            }
        }
    }
}

bool everyone(const Component&) {
    return true;
}
bool hearsStay(const Component& c) {
    return c.hearsTriggerStay();
}

} // namespace

// A handler of an earlier event in the same step may have removed either side, so both are looked
// up and tested again for each event.
void PhysicsScene::dispatch(const ContactEvent& e) {
    Collider2D* a = collider(e.trigger);
    Collider2D* b = collider(e.other);
    if (!usable(a) || !usable(b)) {
        return;
    }
    switch (e.kind) {
    case ContactEvent::Kind::TriggerEnter:
        notify(*a, everyone, [b](Component& c) { c.onTriggerEnter(*b); });
        notify(*b, everyone, [a](Component& c) { c.onTriggerEnter(*a); });
        break;
    case ContactEvent::Kind::TriggerStay:
        notify(*a, hearsStay, [b](Component& c) { c.onTriggerStay(*b); });
        notify(*b, hearsStay, [a](Component& c) { c.onTriggerStay(*a); });
        break;
    case ContactEvent::Kind::TriggerExit:
        notify(*a, everyone, [b](Component& c) { c.onTriggerExit(*b); });
        notify(*b, everyone, [a](Component& c) { c.onTriggerExit(*a); });
        break;
    case ContactEvent::Kind::CollisionEnter: {
        // Box2D's normal points from the first shape to the second, so each side receives one that
        // points from the other collider towards itself. For a box (a) resting on a floor (b),
        // e.normal is (0, -1) and forA carries (0, 1).
        const Collision2D forA{b, a, &b->gameObject(), e.point, {-e.normal.x, -e.normal.y}};
        const Collision2D forB{a, b, &a->gameObject(), e.point, e.normal};
        notify(*a, everyone, [&forA](Component& c) { c.onCollisionEnter(forA); });
        notify(*b, everyone, [&forB](Component& c) { c.onCollisionEnter(forB); });
        break;
    }
    }
}

void PhysicsScene::objectMoved(GameObject& object) {
    if (movedBodies_.empty() && fixedColliders_.empty()) {
        return;
    }
    moveBodies(object);
}

// Children are visited too: moving a parent moves them in the world, and their bodies hold world
// positions of their own.
void PhysicsScene::moveBodies(GameObject& object) {
    if (const auto it = movedBodies_.find(object.id()); it != movedBodies_.end()) {
        bodies_->setTransform(it->second, object.transform().position(),
                              object.transform().rotationDegrees());
    }
    if (const auto [from, to] = fixedColliders_.equal_range(object.id()); from != to) {
        // One turned leaves the shared body, which changes the map.
        std::vector<Collider2D*> placed;
        for (auto it = from; it != to; ++it) {
            placed.push_back(it->second);
        }
        for (Collider2D* collider : placed) {
            collider->followObject();
        }
    }
    for (Transform* child : object.transform().children()) {
        moveBodies(child->gameObject());
    }
}

void PhysicsScene::layerChanged(GameObject& object) {
    for (const auto& c : object.components()) {
        if (auto* collider = dynamic_cast<Collider2D*>(c.get());
            collider && collider->shapeId() != 0) {
            // Each shape keeps its own copy of the layer. Colliders without a shape are passed
            // over, and children are not visited.
            bodies_->setShapeLayer(collider->shapeId(), object.layer());
        }
    }
}

void PhysicsScene::addRigidbody(Rigidbody2D& body) {
    rigidbodies_.push_back(&body);
    // The body must have its id by now, since the id is copied into the map.
    movedBodies_[body.gameObject().id()] = body.id();
}

void PhysicsScene::removeRigidbody(Rigidbody2D& body) {
    std::erase(rigidbodies_, &body);
    std::erase_if(followers_, [&body](const Follower& f) { return f.leader == &body; });
    movedBodies_.erase(body.gameObject().id());
}

void PhysicsScene::addCollider(ShapeId shape, Collider2D& collider) {
    colliders_[shape] = &collider;
}

void PhysicsScene::removeCollider(ShapeId shape) {
    colliders_.erase(shape);
}

Collider2D* PhysicsScene::collider(ShapeId shape) const {
    const auto it = colliders_.find(shape);
    return it == colliders_.end() ? nullptr : it->second;
}

// The first collider of an object creates the body at the object's current place and later ones
// only count up. With two colliders, users goes 1, 2, and the second release destroys the body.
BodyId PhysicsScene::acquireStaticBody(GameObject& object) {
    auto [it, fresh] = staticBodies_.try_emplace(object.id(), StaticBody{0, 0});
    if (fresh) {
        BodySettings s;
        s.type = BodyType::Static;
        s.position = object.transform().position();
        s.angleDegrees = object.transform().rotationDegrees();
        it->second.body = bodies_->createBody(s);
        movedBodies_[object.id()] = it->second.body;
    }
    ++it->second.users;
    return it->second.body;
}

void PhysicsScene::releaseStaticBody(GameObject& object) {
    const auto it = staticBodies_.find(object.id());
    if (it == staticBodies_.end() || --it->second.users > 0) {
        return;
    }
    bodies_->destroyBody(it->second.body);
    movedBodies_.erase(object.id());
    staticBodies_.erase(it);
}

// The shared body does not follow one object, so movedBodies_ gets no entry for it; a moved object
// finds its colliders through fixedColliders_ instead.
BodyId PhysicsScene::acquireFixedBody(Collider2D& collider) {
    fixedColliders_.emplace(collider.gameObject().id(), &collider);
    if (fixedBody_.users++ == 0) {
        BodySettings s;
        s.type = BodyType::Static;
        fixedBody_.body = bodies_->createBody(s);
    }
    return fixedBody_.body;
}

void PhysicsScene::releaseFixedBody(Collider2D& collider) {
    const auto [from, to] = fixedColliders_.equal_range(collider.gameObject().id());
    // Several colliders can be listed under one object id, so the entry is found by its pointer.
    for (auto it = from; it != to; ++it) {
        if (it->second == &collider) {
            fixedColliders_.erase(it);
            break;
        }
    }
    // The count is tested before it is lowered, so a release without a user cannot take it below
    // zero.
    if (fixedBody_.users > 0 && --fixedBody_.users == 0) {
        bodies_->destroyBody(fixedBody_.body);
        fixedBody_.body = 0;
    }
}

} // namespace sky
