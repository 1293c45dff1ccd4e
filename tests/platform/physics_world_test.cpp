/*
 * Exercises the physics layer on top of Box2D directly, without game objects. Tests build bodies
 * and shapes through a small wrapper, advance fixed steps of 1/60 second, and compare the events
 * of each step, written as short text lines, with an exact expected list. Ids tie it all together:
 * making a box yields a shape id, the body is looked up from it, and events name shapes by the
 * same ids. Creation order matters in many tests, because events and query results are expected in
 * id order. Two tests reach the Box2D world itself, to see whether bodies sleep and to act in the
 * middle of a step.
 */
#include "platform/physics_world.hpp"
#include "platform/physics_world_access.hpp"

#include <algorithm>
#include <box2d/box2d.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr Vec2 kNoGravity{0.0f, 0.0f};
// Well clear of everything the tests place near the origin, so a shape parked here touches nothing
// until it is moved.
constexpr Vec2 kFarAway{50.0f, 50.0f};

using Log = std::vector<std::string>;

// Turns one event into text such as "enter 2>1". The name table is indexed by the numeric value of
// the kind, so its order has to match the order of the enum.
std::string describe(ContactEvent::Kind kind, ShapeId trigger, ShapeId other) {
    static constexpr const char* kNames[] = {"enter", "stay", "exit", "collision"};
    return std::string(kNames[static_cast<int>(kind)]) + " " + std::to_string(trigger) + ">" +
           std::to_string(other);
}
std::string triggerEnter(ShapeId t, ShapeId o) {
    return describe(ContactEvent::Kind::TriggerEnter, t, o);
}
std::string triggerStay(ShapeId t, ShapeId o) {
    return describe(ContactEvent::Kind::TriggerStay, t, o);
}
std::string triggerExit(ShapeId t, ShapeId o) {
    return describe(ContactEvent::Kind::TriggerExit, t, o);
}
// A collision has no trigger side, so the two ids are written in the order in which the event
// carries them. Tests that cannot rely on that order have to accept both.
std::string collisionEnter(ShapeId a, ShapeId b) {
    return describe(ContactEvent::Kind::CollisionEnter, a, b);
}

// A world with helpers to place unit boxes and read what each step reported.
struct TestWorld {
    PhysicsWorld world;

    explicit TestWorld(Vec2 gravity = {0.0f, -9.81f}) : world(gravity) {}

    BodyId body(BodyType type, Vec2 at) {
        BodySettings settings;
        settings.type = type;
        settings.position = at;
        return world.createBody(settings);
    }
    // Each call makes a body of its own and returns the shape's id, which is the id that events
    // carry. Tests that need the body ask owner() for it.
    ShapeId box(BodyType type, Vec2 at, Vec2 size = {1.0f, 1.0f}, bool trigger = false,
                int layer = 0) {
        ShapeSettings settings;
        settings.size = size;
        settings.trigger = trigger;
        settings.layer = layer;
        return world.addShape(body(type, at), settings);
    }
    // A wide static floor whose top is at y = 0.
    ShapeId ground(int layer = 0) {
        return box(BodyType::Static, {0.0f, -0.5f}, {40.0f, 1.0f}, false, layer);
    }
    BodyId owner(ShapeId shape) const { return world.shapeBody(shape); }

    // Advances the world by exactly one step, so calling it twice gives the logs of two successive
    // steps. A call whose result is dropped serves to get past the first events.
    Log stepLog() {
        world.step(kStep);
        Log log;
        for (const ContactEvent& e : world.events()) {
            log.push_back(describe(e.kind, e.trigger, e.other));
        }
        return log;
    }
    // Every event of the next `steps` steps.
    std::vector<ContactEvent> run(int steps) {
        std::vector<ContactEvent> all;
        for (int i = 0; i < steps; ++i) {
            world.step(kStep);
            // The world's list covers the latest step alone, so events are copied out after each
            // step before the next one replaces them.
            all.insert(all.end(), world.events().begin(), world.events().end());
        }
        return all;
    }
    // Counts new collisions and leaves trigger events out. It advances the world by the given
    // number of steps as a side effect.
    int collisions(int steps) {
        int count = 0;
        for (const ContactEvent& e : run(steps)) {
            count += e.kind == ContactEvent::Kind::CollisionEnter ? 1 : 0;
        }
        return count;
    }
};

// ---- bodies and forces ------------------------------------------------------------------------

TEST(PhysicsWorldBodies, IdsAreNeverReusedAndStaleIdsAreHarmless) {
    TestWorld t;
    const ShapeId first = t.box(BodyType::Dynamic, {1.0f, 2.0f});
    const BodyId firstBody = t.owner(first);
    t.world.destroyBody(firstBody);
    const ShapeId second = t.box(BodyType::Dynamic, {1.0f, 2.0f});
    EXPECT_NE(t.owner(second), firstBody);
    EXPECT_NE(second, first);
    EXPECT_FALSE(t.world.shapeExists(first));
    EXPECT_TRUE(t.world.shapeExists(second));

    // Covers an id whose body was destroyed, the zero that stands for no body, and a number that
    // was not handed out. All calls must do nothing, and reads must give zero values.
    for (const BodyId stale : {firstBody, BodyId{0}, BodyId{999}}) {
        EXPECT_EQ(t.world.addShape(stale, {}), 0u);
        t.world.setTransform(stale, {5.0f, 5.0f}, 10.0f);
        t.world.setVelocity(stale, {1.0f, 1.0f});
        t.world.addForce(stale, {1.0f, 1.0f});
        t.world.addImpulse(stale, {1.0f, 1.0f});
        t.world.setConstraints(stale, true, true, true);
        t.world.setBodyType(stale, BodyType::Kinematic);
        t.world.setBodyEnabled(stale, false);
        t.world.destroyBody(stale);
        EXPECT_EQ(t.world.position(stale), Vec2{});
        EXPECT_EQ(t.world.mass(stale), 0.0f);
    }
    for (const ShapeId stale : {first, ShapeId{0}, ShapeId{999}}) {
        t.world.setShapeEnabled(stale, false);
        t.world.setShapeLayer(stale, 3);
        t.world.setShapeTrigger(stale, true);
        t.world.removeShape(stale);
        EXPECT_EQ(t.world.shapeBody(stale), 0u);
        EXPECT_FALSE(t.world.isTrigger(stale));
    }
    // The live box sits at the same place as the destroyed one. A step and a last look show that
    // none of the calls with stale ids reached it or broke the world.
    t.world.step(kStep);
    EXPECT_TRUE(t.world.shapeExists(second));
}

TEST(PhysicsWorldBodies, GravityActsScaledPerBody) {
    TestWorld t;
    for (const float scale : {0.0f, 1.0f, 2.5f}) {
        // The bodies stand at x = 0, 10 and 25, so earlier ones can go on falling without touching
        // the later ones.
        const BodyId b = t.owner(t.box(BodyType::Dynamic, {scale * 10.0f, 0.0f}));
        t.world.setGravityScale(b, scale);
        EXPECT_EQ(t.world.gravityScale(b), scale);
        t.run(60);
        // Sixty steps are one second of fall, so the speed equals the scaled gravity: a scale of
        // 2.5 gives about -24.5.
        EXPECT_NEAR(t.world.velocity(b).y, -9.81f * scale, 1e-3f) << scale;
    }
    t.world.setGravity({2.0f, 0.0f});
    EXPECT_EQ(t.world.gravity(), (Vec2{2.0f, 0.0f}));
}

TEST(PhysicsWorldBodies, ForcesActOverOneStepAndImpulsesAtOnce) {
    TestWorld t(kNoGravity);
    BodySettings settings;
    settings.mass = 2.0f;
    const BodyId b = t.world.createBody(settings);
    t.world.addShape(b, {});

    t.world.addForce(b, {4.0f, 0.0f});
    // A force is only stored until the next step, so the velocity is still zero here. The step
    // then adds 4 / 2 / 60, about 0.033, and the second step must add nothing more.
    EXPECT_EQ(t.world.velocity(b).x, 0.0f);
    t.world.step(kStep);
    EXPECT_NEAR(t.world.velocity(b).x, 4.0f / 2.0f * kStep, 1e-6f);
    t.world.step(kStep);
    EXPECT_NEAR(t.world.velocity(b).x, 4.0f / 2.0f * kStep, 1e-6f) << "a force lasts one step";

    t.world.setVelocity(b, {});
    t.world.addImpulse(b, {0.0f, 4.0f});
    // An impulse changes the velocity without a step: 4 divided by the mass of 2 gives 2.
    EXPECT_NEAR(t.world.velocity(b).y, 2.0f, 1e-6f);
}

TEST(PhysicsWorldBodies, MassComesFromShapesUnlessOverridden) {
    TestWorld t;
    BodySettings heavy;
    heavy.mass = 3.0f;
    const BodyId overridden = t.world.createBody(heavy);
    const ShapeId firstShape = t.world.addShape(overridden, {});
    EXPECT_FLOAT_EQ(t.world.mass(overridden), 3.0f);
    ShapeSettings offsetCircle;
    offsetCircle.kind = ShapeSettings::Kind::Circle;
    offsetCircle.offset = {2.0f, 0.0f};
    // Box2D works out a body's mass again when a shape is added or removed and when fixed rotation
    // changes. The chosen mass has to be put back each time, which is why it is checked after each
    // of these calls.
    t.world.addShape(overridden, offsetCircle);
    EXPECT_FLOAT_EQ(t.world.mass(overridden), 3.0f);
    t.world.removeShape(firstShape);
    EXPECT_FLOAT_EQ(t.world.mass(overridden), 3.0f);
    t.world.setConstraints(overridden, false, false, true);
    EXPECT_FLOAT_EQ(t.world.mass(overridden), 3.0f);

    const BodyId derived = t.body(BodyType::Dynamic, {});
    ShapeSettings dense;
    dense.size = {2.0f, 1.0f};
    dense.density = 2.0f;
    t.world.addShape(derived, dense);
    // The area of 2 x 1 times a density of 2 gives a mass of 4. Box2D gives mass to dynamic bodies
    // alone, so the kinematic body below reads zero.
    EXPECT_FLOAT_EQ(t.world.mass(derived), 4.0f);
    t.world.setBodyType(derived, BodyType::Kinematic);
    EXPECT_EQ(t.world.mass(derived), 0.0f);
}

TEST(PhysicsWorldBodies, TransformsAndSpinUseDegrees) {
    TestWorld t(kNoGravity);
    const BodyId b = t.owner(t.box(BodyType::Dynamic, {}));
    t.world.setTransform(b, {3.0f, 4.0f}, 90.0f);
    EXPECT_EQ(t.world.position(b), (Vec2{3.0f, 4.0f}));
    EXPECT_NEAR(t.world.angleDegrees(b), 90.0f, 1e-4f);

    t.world.setAngularVelocity(b, 45.0f);
    EXPECT_NEAR(t.world.angularVelocity(b), 45.0f, 1e-4f);
    // One second at 45 degrees a second adds 45 to the starting 90, giving 135. Box2D works in
    // radians, so a missing conversion on either the way in or the way out would show here.
    t.run(60);
    EXPECT_NEAR(t.world.angleDegrees(b), 135.0f, 1e-2f);

    t.world.setConstraints(b, false, false, true);
    t.world.setAngularVelocity(b, 45.0f);
    t.run(60);
    EXPECT_NEAR(t.world.angleDegrees(b), 135.0f, 1e-2f) << "a frozen rotation ignores spin";
}

TEST(PhysicsWorldBodies, FrozenAxesKeepTheirCoordinate) {
    struct Case {
        bool freezeX, freezeY;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        TestWorld t;
        const Vec2 start{1.0f, 5.0f};
        const BodyId b = t.owner(t.box(BodyType::Dynamic, start));
        t.world.setConstraints(b, c.freezeX, c.freezeY, false);
        for (int i = 0; i < 30; ++i) {
            // Velocity and impulse push both axes again before each step, on top of gravity, so a
            // frozen axis has to be held on every step and not just once.
            t.world.setVelocity(b, {5.0f, 5.0f});
            t.world.addImpulse(b, {3.0f, -3.0f});
            t.world.step(kStep);
        }
        const Vec2 p = t.world.position(b);
        const Vec2 v = t.world.velocity(b);
        if (c.freezeX) {
            // Compared exactly, not within a tolerance: a frozen coordinate may not drift even by
            // a rounding error.
            EXPECT_EQ(p.x, start.x);
            EXPECT_EQ(v.x, 0.0f);
        } else {
            EXPECT_GT(p.x, start.x + 1.0f);
        }
        if (c.freezeY) {
            EXPECT_EQ(p.y, start.y);
            EXPECT_EQ(v.y, 0.0f);
        } else {
            EXPECT_NE(p.y, start.y);
        }
        // Freezing holds the body wherever it was last placed. After the teleport the frozen x
        // must stay at 7, while a free x moves on with the velocity left over from the loop.
        t.world.setTransform(b, {7.0f, 7.0f}, 0.0f);
        t.run(10);
        EXPECT_EQ(c.freezeX, t.world.position(b).x == 7.0f) << "a teleport moves the frozen axis";
    }
}

TEST(PhysicsWorldBodies, FrozenRotationKeepsALandingBoxTilted) {
    for (const bool freeze : {true, false}) {
        TestWorld t;
        t.ground();
        BodySettings settings;
        settings.position = {0.0f, 2.0f};
        // A box tilted by 30 degrees lands on a corner and tips over onto a side. With rotation
        // fixed it has to keep the 30 degrees after the landing.
        settings.angleDegrees = 30.0f;
        settings.fixedRotation = freeze;
        const BodyId b = t.world.createBody(settings);
        t.world.addShape(b, {});
        t.run(120);
        EXPECT_EQ(freeze, std::abs(t.world.angleDegrees(b) - 30.0f) < 1e-3f) << freeze;
    }
}

TEST(PhysicsWorldBodies, BodyTypeDecidesWhetherItMoves) {
    TestWorld t;
    const BodyId b = t.owner(t.box(BodyType::Dynamic, {0.0f, 10.0f}));
    t.run(10);
    t.world.setBodyType(b, BodyType::Static);
    EXPECT_EQ(t.world.bodyType(b), BodyType::Static);
    // Taken after ten steps of falling, so the body has some speed when it turns static. It must
    // stop on the spot and fall again once it is dynamic.
    const Vec2 held = t.world.position(b);
    t.run(30);
    EXPECT_EQ(t.world.position(b), held);
    t.world.setBodyType(b, BodyType::Dynamic);
    t.run(10);
    EXPECT_LT(t.world.position(b).y, held.y);
}

TEST(PhysicsWorldBodies, ABodyMovesAtMostTwoUnitsPerStep) {
    TestWorld t(kNoGravity);
    const BodyId b = t.owner(t.box(BodyType::Dynamic, {}));
    t.world.setVelocity(b, {1000.0f, 0.0f});
    // At 1000 units a second one step would cover about 16.7 units, but Box2D limits a body's
    // movement to 2 units a step. Anything faster than 120 units a second is slowed by this.
    t.world.step(kStep);
    EXPECT_NEAR(t.world.position(b).x, 2.0f, 1e-4f);
}

TEST(PhysicsWorldBodies, ContinuousBodiesDoNotTunnelThroughThinBodies) {
    for (const bool continuous : {false, true}) {
        TestWorld t(kNoGravity);
        // The wall is dynamic on purpose. Box2D stops fast dynamic bodies at static ones even
        // without the bullet flag, so a static wall would hold in both cases and show nothing.
        const BodyId wall = t.owner(t.box(BodyType::Dynamic, {5.0f, 0.0f}, {0.2f, 4.0f}));
        BodySettings settings;
        settings.continuous = continuous;
        const BodyId bullet = t.world.createBody(settings);
        ShapeSettings round;
        round.kind = ShapeSettings::Kind::Circle;
        round.radius = 0.1f;
        t.world.addShape(bullet, round);
        // After two steps the bullet is at about 3.67 and after three at 5.5, while the wall
        // covers 4.9 to 5.1. Without continuous checks no step ends inside the wall.
        t.world.setVelocity(bullet, {110.0f, 0.0f}); // 1.83 a step, past the wall between two
        t.run(10);
        EXPECT_EQ(continuous, t.world.position(bullet).x < t.world.position(wall).x) << continuous;
        EXPECT_EQ(continuous, t.world.velocity(wall).x > 0.0f) << continuous;
    }
}

TEST(PhysicsWorldBodies, BoundsAreTheWorldBoxOfTheOutline) {
    TestWorld t;
    const BodyId b = t.body(BodyType::Static, {3.0f, 4.0f});
    ShapeSettings wide;
    wide.size = {2.0f, 1.0f};
    wide.offset = {1.0f, 0.0f};
    const ShapeId box = t.world.addShape(b, wide);
    ShapeSettings round;
    round.kind = ShapeSettings::Kind::Circle;
    round.radius = 0.5f;
    round.offset = {0.0f, 1.0f};
    const ShapeId circle = t.world.addShape(b, round);

    const auto expectRect = [&](ShapeId shape, Rect want) {
        const Rect r = t.world.shapeBounds(shape);
        EXPECT_NEAR(r.x, want.x, 1e-4f);
        EXPECT_NEAR(r.y, want.y, 1e-4f);
        EXPECT_NEAR(r.w, want.w, 1e-4f);
        EXPECT_NEAR(r.h, want.h, 1e-4f);
    };
    // The rectangle is given by its lower left corner and size. The box's centre is (3 + 1, 4) and
    // it is 2 by 1, so it starts at (3, 3.5). The tolerance leaves no room for the margins Box2D
    // puts around shapes.
    expectRect(box, {3.0f, 3.5f, 2.0f, 1.0f});
    expectRect(circle, {2.5f, 4.5f, 1.0f, 1.0f});
    // Bounds come from the outline and the body's place, so a disabled shape must still have them.
    t.world.setShapeEnabled(box, false);
    expectRect(box, {3.0f, 3.5f, 2.0f, 1.0f});
    t.world.setTransform(b, {3.0f, 4.0f}, 90.0f);
    // Turning the body by 90 degrees swings the offset from (1, 0) to (0, 1). The centre moves to
    // (3, 5) and the sides swap to 1 by 2, so the lower left corner is (2.5, 4).
    expectRect(box, {2.5f, 4.0f, 1.0f, 2.0f});
}

// ---- layer matrix -----------------------------------------------------------------------------

TEST(PhysicsWorldLayers, TheMatrixStartsFullAndStaysSymmetric) {
    TestWorld t;
    EXPECT_TRUE(t.world.layersCollide(0, 31));
    EXPECT_TRUE(t.world.layersCollide(17, 17));
    t.world.setLayersCollide(3, 20, false);
    EXPECT_FALSE(t.world.layersCollide(3, 20));
    EXPECT_FALSE(t.world.layersCollide(20, 3));
    EXPECT_TRUE(t.world.layersCollide(3, 3));
    EXPECT_TRUE(t.world.layersCollide(20, 21));
    t.world.setLayersCollide(20, 3, true);
    EXPECT_TRUE(t.world.layersCollide(3, 20));

    // Layers run from 0 to 31. Writes outside that range are ignored, and the check on (0, 0)
    // shows that 32 does not wrap round to layer 0. Reads outside the range answer false.
    t.world.setLayersCollide(32, 0, false);
    t.world.setLayersCollide(-1, 0, false);
    EXPECT_TRUE(t.world.layersCollide(0, 0));
    EXPECT_FALSE(t.world.layersCollide(32, 0));

    ShapeSettings odd;
    odd.layer = 40;
    const ShapeId s = t.world.addShape(t.body(BodyType::Static, {}), odd);
    // A layer out of range falls back to 0 when the shape is made, but is ignored when it is
    // changed later, so the shape keeps 31 below.
    EXPECT_EQ(t.world.shapeLayer(s), 0);
    t.world.setShapeLayer(s, 31);
    t.world.setShapeLayer(s, -1);
    EXPECT_EQ(t.world.shapeLayer(s), 31);
}

TEST(PhysicsWorldLayers, BodiesPassThroughLayersThatDoNotCollide) {
    struct Case {
        int bodyLayer, groundLayer;
        bool collide;
    };
    for (const Case c : {Case{1, 2, false}, Case{1, 2, true}, Case{17, 30, false},
                         Case{31, 0, false}, Case{20, 20, false}, Case{20, 20, true}}) {
        TestWorld t;
        t.ground(c.groundLayer);
        const BodyId b =
            t.owner(t.box(BodyType::Dynamic, {0.0f, 2.0f}, {1.0f, 1.0f}, false, c.bodyLayer));
        // The matrix is changed after both shapes exist, so the rule has to reach shapes already
        // in the world.
        t.world.setLayersCollide(c.bodyLayer, c.groundLayer, c.collide);
        // In 1.5 seconds a free body falls about 11 units, from 2 to about -9. One held by the
        // ground rests at 0.5, so the sign of y tells the two apart.
        t.run(90);
        EXPECT_EQ(c.collide, t.world.position(b).y > 0.0f)
            << c.bodyLayer << " on " << c.groundLayer;
    }
}

TEST(PhysicsWorldLayers, ChangesReachBodiesAlreadyTouching) {
    for (const bool viaMatrix : {true, false}) {
        TestWorld t;
        t.ground(2);
        const ShapeId s = t.box(BodyType::Dynamic, {0.0f, 0.5f}, {1.0f, 1.0f}, false, 1);
        // Layer 3 is cut off from the floor's layer 2 beforehand, ready for the case that moves
        // the crate onto layer 3 instead of changing the matrix for layer 1.
        t.world.setLayersCollide(3, 2, false);
        t.run(60);
        // The crate must be resting on the floor first. Box2D keeps an existing contact until it
        // is told to filter again, so a change that skipped this would leave the crate standing.
        ASSERT_GT(t.world.position(t.owner(s)).y, 0.0f);
        if (viaMatrix) {
            t.world.setLayersCollide(1, 2, false);
        } else {
            t.world.setShapeLayer(s, 3);
        }
        t.run(60);
        EXPECT_LT(t.world.position(t.owner(s)).y, -1.0f) << viaMatrix;
    }
}

TEST(PhysicsWorldLayers, TriggerPairsEndWhenTheirLayersStopColliding) {
    TestWorld t;
    const ShapeId floor = t.ground(6);
    const ShapeId zone = t.box(BodyType::Static, {0.0f, 0.0f}, {1.0f, 1.0f}, true, 5);
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, floor), triggerStay(zone, floor)}));
    // Nothing moves in this test, so the events come from the layer rules alone. The exit is
    // reported once, on the next step, and allowing the layers again starts a new pair with a new
    // enter.
    t.world.setLayersCollide(5, 6, false);
    EXPECT_EQ(t.stepLog(), (Log{triggerExit(zone, floor)}));
    EXPECT_EQ(t.stepLog(), Log{});
    t.world.setLayersCollide(5, 6, true);
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, floor), triggerStay(zone, floor)}));
    t.world.setLayersCollide(7, 6, false);
    t.world.setShapeLayer(zone, 7);
    EXPECT_EQ(t.stepLog(), (Log{triggerExit(zone, floor)}));
}

// ---- triggers ---------------------------------------------------------------------------------

TEST(PhysicsWorldTriggers, EveryPairingOfBodiesReports) {
    struct Case {
        const char* name;
        BodyType triggerBody, otherBody;
        bool otherIsTrigger;
    };
    // Box2D makes contacts only where at least one body is dynamic. Pairs of static and kinematic
    // bodies still have to report here, so their events cannot come from Box2D's contacts.
    const Case cases[] = {
        {"dynamic trigger on static ground", BodyType::Dynamic, BodyType::Static, false},
        {"kinematic trigger on dynamic", BodyType::Kinematic, BodyType::Dynamic, false},
        {"static trigger on dynamic", BodyType::Static, BodyType::Dynamic, false},
        {"kinematic trigger on static ground", BodyType::Kinematic, BodyType::Static, false},
        {"static trigger on static", BodyType::Static, BodyType::Static, false},
        {"kinematic trigger on kinematic", BodyType::Kinematic, BodyType::Kinematic, false},
        {"static trigger on static trigger", BodyType::Static, BodyType::Static, true},
        {"dynamic trigger on dynamic trigger", BodyType::Dynamic, BodyType::Dynamic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t(kNoGravity);
        // The other shape is made first and so has the lower id. That fixes the order in the log
        // when both are triggers and each side reports the other.
        const ShapeId other = t.box(c.otherBody, {}, {1.0f, 1.0f}, c.otherIsTrigger);
        const ShapeId trigger = t.box(c.triggerBody, kFarAway, {1.0f, 1.0f}, true);
        EXPECT_EQ(t.stepLog(), Log{});

        // Half a unit from the origin, so two boxes of one unit overlap by half. The same shape is
        // later parked far away again to bring about the exit.
        t.world.setTransform(t.owner(trigger), {0.5f, 0.0f}, 0.0f);
        const Log entered = t.stepLog();
        const Log stayed = t.stepLog();
        t.world.setTransform(t.owner(trigger), kFarAway, 0.0f);
        const Log left = t.stepLog();
        if (c.otherIsTrigger) {
            EXPECT_EQ(entered, (Log{triggerEnter(other, trigger), triggerEnter(trigger, other),
                                    triggerStay(other, trigger), triggerStay(trigger, other)}));
            EXPECT_EQ(stayed, (Log{triggerStay(other, trigger), triggerStay(trigger, other)}));
            EXPECT_EQ(left, (Log{triggerExit(other, trigger), triggerExit(trigger, other)}));
        } else {
            EXPECT_EQ(entered, (Log{triggerEnter(trigger, other), triggerStay(trigger, other)}));
            EXPECT_EQ(stayed, (Log{triggerStay(trigger, other)}));
            EXPECT_EQ(left, (Log{triggerExit(trigger, other)}));
        }
        EXPECT_EQ(t.stepLog(), Log{});
    }
}

TEST(PhysicsWorldTriggers, AMovingTriggerEntersOnTheStepItReachesTheOther) {
    TestWorld t(kNoGravity);
    const ShapeId wall = t.box(BodyType::Static, {});
    const ShapeId zone = t.box(BodyType::Kinematic, {-2.0f, 0.0f}, {1.0f, 1.0f}, true);
    t.world.setVelocity(t.owner(zone), {6.0f, 0.0f}); // 0.1 a step: touching after 10 steps
    // The trigger's front edge starts at -1.5 and the wall's side is at -0.5. At 0.1 a step the
    // gap of 1 closes on the tenth step, so the first nine must report nothing.
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(t.stepLog(), Log{}) << "step " << i;
    }
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, wall), triggerStay(zone, wall)}));
}

TEST(PhysicsWorldTriggers, CollisionsComeFirstThenExitsThenEntersThenStays) {
    TestWorld t(kNoGravity);
    const ShapeId floor = t.ground();
    const ShapeId a = t.box(BodyType::Static, {0.0f, 10.0f});
    const ShapeId b = t.box(BodyType::Static, {5.0f, 10.0f});
    const ShapeId zone = t.box(BodyType::Kinematic, {0.0f, 10.0f}, {1.0f, 1.0f}, true);
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, a), triggerStay(zone, a)}));

    t.world.setTransform(t.owner(zone), {5.0f, 10.0f}, 0.0f);
    // Placed exactly on the floor, whose top is at 0, so the collision begins in the same step as
    // the trigger's move. That brings all four kinds of event into one log.
    const ShapeId crate = t.box(BodyType::Dynamic, {-5.0f, 0.5f});
    EXPECT_EQ(t.stepLog(), (Log{collisionEnter(floor, crate), triggerExit(zone, a),
                                triggerEnter(zone, b), triggerStay(zone, b)}));
}

TEST(PhysicsWorldTriggers, DisabledShapesAndBodiesExitOnTheNextStep) {
    enum class What { TriggerShape, OtherShape, TriggerBody, OtherBody };
    for (const What what :
         {What::TriggerShape, What::OtherShape, What::TriggerBody, What::OtherBody}) {
        SCOPED_TRACE(static_cast<int>(what));
        TestWorld t(kNoGravity);
        const ShapeId other = t.box(BodyType::Dynamic, {});
        const ShapeId zone = t.box(BodyType::Static, {0.5f, 0.0f}, {1.0f, 1.0f}, true);
        // This step uses up the first enter and stay, so the logs below start from a pair that
        // already exists.
        t.stepLog();
        const auto enable = [&](bool on) {
            switch (what) {
            case What::TriggerShape:
                t.world.setShapeEnabled(zone, on);
                break;
            case What::OtherShape:
                t.world.setShapeEnabled(other, on);
                break;
            case What::TriggerBody:
                t.world.setBodyEnabled(t.owner(zone), on);
                break;
            case What::OtherBody:
                t.world.setBodyEnabled(t.owner(other), on);
                break;
            }
        };
        enable(false);
        // Disabling counts as leaving: one exit on the next step, whichever side was disabled and
        // whether it was the shape or its whole body. This differs from removal, which reports
        // nothing.
        EXPECT_EQ(t.stepLog(), (Log{triggerExit(zone, other)}));
        EXPECT_EQ(t.stepLog(), Log{});
        enable(true);
        EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, other), triggerStay(zone, other)}));
    }
}

TEST(PhysicsWorldTriggers, RemovedShapesAndDestroyedBodiesReportNothing) {
    enum class What { TriggerShape, OtherShape, TriggerBody, OtherBody };
    for (const What what :
         {What::TriggerShape, What::OtherShape, What::TriggerBody, What::OtherBody}) {
        SCOPED_TRACE(static_cast<int>(what));
        TestWorld t(kNoGravity);
        const ShapeId other = t.box(BodyType::Dynamic, {});
        const ShapeId zone = t.box(BodyType::Static, {0.5f, 0.0f}, {1.0f, 1.0f}, true);
        // The watcher ends at x = -0.1 and the zone begins at 0, so the two triggers do not touch
        // and add no events of their own. Both overlap the other box, which spans -0.5 to 0.5.
        const ShapeId watcher = t.box(BodyType::Static, {-0.6f, 0.0f}, {1.0f, 1.0f}, true);
        EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, other), triggerEnter(watcher, other),
                                    triggerStay(zone, other), triggerStay(watcher, other)}));
        switch (what) {
        case What::TriggerShape:
            t.world.removeShape(zone);
            break;
        case What::OtherShape:
            t.world.removeShape(other);
            break;
        case What::TriggerBody:
            t.world.destroyBody(t.owner(zone));
            break;
        case What::OtherBody:
            t.world.destroyBody(t.owner(other));
            break;
        }
        const bool otherGone = what == What::OtherShape || what == What::OtherBody;
        // Removing the zone must leave the watcher's pair untouched, so its stay goes on. If the
        // shape they share is gone, both pairs end without an exit.
        const Log remaining = otherGone ? Log{} : Log{triggerStay(watcher, other)};
        EXPECT_EQ(t.stepLog(), remaining);
        // A second step catches an exit that would arrive late.
        EXPECT_EQ(t.stepLog(), remaining);
    }
}

TEST(PhysicsWorldTriggers, TurningATriggerSolidEndsItsPairs) {
    TestWorld t(kNoGravity);
    const ShapeId floor = t.ground();
    const ShapeId zone = t.box(BodyType::Kinematic, {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, floor), triggerStay(zone, floor)}));
    t.world.setShapeTrigger(zone, false);
    EXPECT_FALSE(t.world.isTrigger(zone));
    // The zone still overlaps the floor as a solid, but a kinematic and a static body do not
    // collide, so the exit is the only event.
    EXPECT_EQ(t.stepLog(), (Log{triggerExit(zone, floor)}));
    t.world.setShapeTrigger(zone, true);
    EXPECT_TRUE(t.world.isTrigger(zone));
    EXPECT_EQ(t.stepLog(), (Log{triggerEnter(zone, floor), triggerStay(zone, floor)}));
}

TEST(PhysicsWorldTriggers, ATriggerTurnedSolidHoldsWhatRestsInIt) {
    TestWorld t;
    const ShapeId floor = t.box(BodyType::Static, {0.0f, -0.5f}, {40.0f, 1.0f}, true);
    const BodyId crate = t.owner(t.box(BodyType::Dynamic, {0.0f, 0.5f}));
    // Without gravity the crate stays at 0.5 while the floor is still a trigger; otherwise it
    // would fall through before the floor turns solid.
    t.world.setGravityScale(crate, 0.0f);
    t.run(5);
    t.world.setShapeTrigger(floor, false);
    t.world.setGravityScale(crate, 1.0f);
    float lowest = t.world.position(crate).y;
    for (int i = 0; i < 60; ++i) {
        t.world.step(kStep);
        // The lowest point is tracked over all steps, because a crate that sank in and was pushed
        // out again would look right at the end. The limit of 0.47 allows for the small overlap
        // Box2D leaves between resting shapes.
        lowest = std::min(lowest, t.world.position(crate).y);
    }
    EXPECT_GT(lowest, 0.47f) << "the new solid must not wait for the crate to move far";
}

// ---- collisions -------------------------------------------------------------------------------

TEST(PhysicsWorldCollisions, AFallingBoxReportsOneCollisionEnterWithItsContact) {
    TestWorld t;
    const ShapeId floor = t.ground();
    const ShapeId crate = t.box(BodyType::Dynamic, {0.0f, 3.0f});
    std::vector<ContactEvent> hits;
    // Three seconds cover the fall, the landing and the rest on the floor. The contact lasts
    // through the rest, so it must be reported once and not on each step.
    for (const ContactEvent& e : t.run(180)) {
        if (e.kind == ContactEvent::Kind::CollisionEnter) {
            hits.push_back(e);
        }
    }
    ASSERT_EQ(hits.size(), 1u);
    const ContactEvent& hit = hits.front();
    // Either shape may come first in a collision event. The normal runs from the first to the
    // second, so its expected sign depends on which of them is the floor.
    ASSERT_TRUE((hit.trigger == floor && hit.other == crate) ||
                (hit.trigger == crate && hit.other == floor));
    const float up = hit.trigger == floor ? 1.0f : -1.0f; // from `trigger` towards `other`
    EXPECT_NEAR(hit.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, up, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-3f);
    // The looser limit allows for the crate having sunk a little into the floor when the contact
    // is first seen.
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
}

TEST(PhysicsWorldCollisions, OnlyPairsWithADynamicBodyCollide) {
    struct Case {
        const char* name;
        BodyType mover, other;
        bool collides;
    };
    const Case cases[] = {
        {"static onto static", BodyType::Static, BodyType::Static, false},
        {"kinematic into static", BodyType::Kinematic, BodyType::Static, false},
        {"kinematic into kinematic", BodyType::Kinematic, BodyType::Kinematic, false},
        {"kinematic into dynamic", BodyType::Kinematic, BodyType::Dynamic, true},
        {"static onto dynamic", BodyType::Static, BodyType::Dynamic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t(kNoGravity);
        t.box(c.other, {});
        const BodyId mover = t.owner(t.box(c.mover, {-3.0f, 0.0f}));
        // A static body does not move by velocity, so it is placed at -0.9, where it overlaps the
        // other by 0.1. A kinematic one travels 0.1 a step and closes the gap of 2 units after 20
        // of the 60 steps.
        if (c.mover == BodyType::Static) {
            t.world.setTransform(mover, {-0.9f, 0.0f}, 0.0f);
        } else {
            t.world.setVelocity(mover, {6.0f, 0.0f});
        }
        EXPECT_EQ(t.collisions(60), c.collides ? 1 : 0);
    }
}

TEST(PhysicsWorldCollisions, TriggersNeverCollide) {
    TestWorld t;
    t.box(BodyType::Static, {0.0f, -0.5f}, {40.0f, 1.0f}, true);
    const BodyId crate = t.owner(t.box(BodyType::Dynamic, {0.0f, 2.0f}));
    EXPECT_EQ(t.collisions(90), 0);
    // Counting no collisions is not enough, since the crate might still be held without a report.
    // Being below -1 shows that it passed through the trigger floor.
    EXPECT_LT(t.world.position(crate).y, -1.0f);
}

TEST(PhysicsWorldCollisions, ABodyAtRestStillMeetsShapesMovedOntoIt) {
    TestWorld t;
    t.ground();
    const ShapeId crate = t.box(BodyType::Dynamic, {0.0f, 0.5f});
    const ShapeId block = t.box(BodyType::Static, kFarAway);
    const ShapeId zone = t.box(BodyType::Static, kFarAway, {1.0f, 1.0f}, true);
    t.run(300); // far past the half second after which Box2D would put it to sleep

    // The block's left side lands at 0.4, just inside the crate's right side at 0.5, and the zone
    // reaches the crate from the other side. Moving a static body does not wake a sleeping
    // neighbour in Box2D, so both contacts have to be found regardless.
    t.world.setTransform(t.owner(block), {0.9f, 0.5f}, 0.0f);
    t.world.setTransform(t.owner(zone), {-0.5f, 0.5f}, 0.0f);
    int blockHits = 0;
    int zoneEnters = 0;
    for (const ContactEvent& e : t.run(1)) {
        // The collision is accepted with its shapes in either order. The trigger event needs no
        // such care, as the trigger's own id comes first there.
        blockHits += e.kind == ContactEvent::Kind::CollisionEnter &&
                             (e.trigger == block || e.other == block) &&
                             (e.trigger == crate || e.other == crate)
                         ? 1
                         : 0;
        zoneEnters +=
            e.kind == ContactEvent::Kind::TriggerEnter && e.trigger == zone && e.other == crate ? 1
                                                                                                : 0;
    }
    EXPECT_EQ(blockHits, 1);
    EXPECT_EQ(zoneEnters, 1);
}

// ---- resting bodies ---------------------------------------------------------------------------

// Long enough for Box2D to put a resting body to sleep (half a second still).
constexpr int kStepsToSleep = 120;

// Looks at the Box2D bodies directly, as sleep is a state of theirs. Only dynamic bodies count; a
// world without any would also give true.
bool dynamicBodiesSleep(TestWorld& t) {
    b2World& bodies = PhysicsWorldAccess::box2d(t.world);
    for (const b2Body* b = bodies.GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody && b->IsAwake()) {
            return false;
        }
    }
    return true;
}

// A crate asleep on the floor is still met by everything the engine reports, and anything done
// to it or under it wakes it.
TEST(PhysicsWorldResting, ASleepingBodyIsStillMetAndWakesWhenActedOn) {
    struct Scene {
        // Declared first because the members below are built by calls on it, and members are
        // initialised in the order in which they are declared.
        TestWorld t;
        ShapeId floor = t.ground();
        ShapeId crate = t.box(BodyType::Dynamic, {0.0f, 0.5f});
        ShapeId zone = t.box(BodyType::Static, kFarAway, {1.0f, 1.0f}, true);
        ShapeId block = 0; // made by `prepare` where the crate's side will be
        BodyId body() const { return t.owner(crate); }
        Vec2 at() const { return t.world.position(body()); }
        void placeBlock(bool trigger = false, int layer = 0) {
            // The block spans x from 0.4 to 1.4 and y from 0.2 to 1. It cuts 0.1 into the crate's
            // right side and stays clear of the floor, so it meets the crate alone.
            block = t.box(BodyType::Static, {0.9f, 0.6f}, {1.0f, 0.8f}, trigger, layer);
        }
    };
    using Step = std::function<void(Scene&)>;
    // One way of acting on the sleeping crate. The loop at the end of the test runs each case in a
    // new scene, so changes to layers or gravity do not carry over to the next one.
    struct Case {
        const char* name;
        Step prepare;                                  // before the crate falls asleep
        Step act;                                      // once it sleeps
        std::function<void(Scene&, const Log&)> check; // the log of the step after `act`
    };
    const Step nothing = [](Scene&) {};
    const auto moved = [](Scene& s, const Log&) {
        // The distance is measured from where the crate was made, and ten steps give even a gentle
        // pull time to show. Waking without moving would not pass.
        s.t.run(10);
        EXPECT_GT((s.at() - Vec2{0.0f, 0.5f}).length(), 0.05f);
    };
    const auto fell = [](Scene& s, const Log&) {
        // Half a second of free fall is about 1.2 units, which takes the crate from 0.5 to below
        // the floor's top at 0.
        s.t.run(30);
        EXPECT_LT(s.at().y, 0.0f);
    };
    // Box2D finds a pair whose filter changed a step later than one that was moved or added.
    const auto hitsTheBlock = [](Scene& s, const Log& log) {
        // The log of the step after the action is joined with that of one more step. Exactly one
        // hit over both, in either order of ids, rules out a missed contact as well as a repeated
        // one.
        Log seen = log;
        const Log next = s.t.stepLog();
        seen.insert(seen.end(), next.begin(), next.end());
        const auto hits = std::count(seen.begin(), seen.end(), collisionEnter(s.block, s.crate)) +
                          std::count(seen.begin(), seen.end(), collisionEnter(s.crate, s.block));
        EXPECT_EQ(hits, 1);
    };
    const Case cases[] = {
        {"a trigger moved onto it enters and stays", nothing,
         [](Scene& s) {
             // Here the zone's lower edge is at 0.3, above the floor. A static trigger reports
             // static shapes too, so touching the floor would add events to the exact log.
             s.t.world.setTransform(s.t.owner(s.zone), {0.3f, 0.8f}, 0.0f);
         },
         [](Scene& s, const Log& log) {
             EXPECT_EQ(log, (Log{triggerEnter(s.zone, s.crate), triggerStay(s.zone, s.crate)}));
             EXPECT_EQ(s.t.stepLog(), Log{triggerStay(s.zone, s.crate)});
         }},
        {"a trigger enabled on it enters",
         [](Scene& s) {
             // Disabled before it is moved onto the crate, so no pair forms while the crate goes
             // to sleep.
             s.t.world.setShapeEnabled(s.zone, false);
             s.t.world.setTransform(s.t.owner(s.zone), {0.3f, 0.8f}, 0.0f);
         },
         [](Scene& s) { s.t.world.setShapeEnabled(s.zone, true); },
         [](Scene& s, const Log& log) {
             EXPECT_EQ(log, (Log{triggerEnter(s.zone, s.crate), triggerStay(s.zone, s.crate)}));
         }},
        {"a solid box moved onto it collides",
         [](Scene& s) {
             s.placeBlock();
             // Made in its final place and moved away before any step runs, so the crate is not
             // pushed. The action then brings the same shape back.
             s.t.world.setTransform(s.t.owner(s.block), kFarAway, 0.0f);
         },
         [](Scene& s) {
             s.t.world.setTransform(s.t.owner(s.block), {0.9f, 0.6f}, 0.0f);
         },
         hitsTheBlock},
        {"a solid box made on it collides", nothing, [](Scene& s) { s.placeBlock(); },
         hitsTheBlock},
        {"a solid box enabled on it collides",
         [](Scene& s) {
             s.placeBlock();
             s.t.world.setShapeEnabled(s.block, false);
         },
         [](Scene& s) { s.t.world.setShapeEnabled(s.block, true); }, hitsTheBlock},
        {"a solid body enabled on it collides",
         [](Scene& s) {
             s.placeBlock();
             s.t.world.setBodyEnabled(s.t.owner(s.block), false);
         },
         [](Scene& s) { s.t.world.setBodyEnabled(s.t.owner(s.block), true); }, hitsTheBlock},
        {"a trigger on it turned solid collides", [](Scene& s) { s.placeBlock(true); },
         [](Scene& s) { s.t.world.setShapeTrigger(s.block, false); }, hitsTheBlock},
        {"a box on it moved onto a layer it collides with",
         [](Scene& s) {
             // With layers 3 and 0 kept apart, the block can overlap the crate without pushing it
             // awake. The action puts the block on layer 0, where the two collide.
             s.t.world.setLayersCollide(3, 0, false);
             s.placeBlock(false, 3);
         },
         [](Scene& s) { s.t.world.setShapeLayer(s.block, 0); }, hitsTheBlock},
        {"a box on it whose layer starts colliding with its own",
         [](Scene& s) {
             // The same overlap as above, but here the matrix changes while both shapes keep their
             // layers.
             s.t.world.setLayersCollide(3, 0, false);
             s.placeBlock(false, 3);
         },
         [](Scene& s) { s.t.world.setLayersCollide(3, 0, true); }, hitsTheBlock},
        {"a ray hits it", nothing, nothing,
         [](Scene& s, const Log&) {
             // At height 0.5 the ray passes above the floor and meets nothing before the crate.
             // The small circle lies inside the crate for the same reason, so each query has a
             // single right answer.
             const auto hit = s.t.world.rayCast({-5.0f, 0.5f}, {1.0f, 0.0f}, 10.0f, kAllLayers);
             ASSERT_TRUE(hit.has_value());
             EXPECT_EQ(hit->shape, s.crate);
             EXPECT_EQ(s.t.world.overlapCircle(s.at(), 0.1f, kAllLayers), std::vector{s.crate});
         }},
        {"a velocity set moves it", nothing,
         [](Scene& s) {
             s.t.world.setVelocity(s.body(), {3.0f, 0.0f});
         },
         moved},
        {"a force moves it", nothing,
         [](Scene& s) {
             // A force lasts one step, so it has to be large to show: 2000 over 1/60 second gives
             // the crate the same push as an impulse of about 33.
             s.t.world.addForce(s.body(), {0.0f, 2000.0f});
         },
         moved},
        {"an impulse moves it", nothing,
         [](Scene& s) {
             s.t.world.addImpulse(s.body(), {5.0f, 0.0f});
         },
         moved},
        {"a turned gravity scale lifts it", nothing,
         [](Scene& s) { s.t.world.setGravityScale(s.body(), -1.0f); }, moved},
        {"the world's gravity turned moves it", nothing,
         [](Scene& s) {
             s.t.world.setGravity({5.0f, 0.0f});
         },
         moved},
        {"it falls when the floor's shape goes", nothing,
         [](Scene& s) { s.t.world.removeShape(s.floor); }, fell},
        {"it falls when the floor's shape is disabled", nothing,
         [](Scene& s) { s.t.world.setShapeEnabled(s.floor, false); }, fell},
        {"it falls when the floor's body is disabled", nothing,
         [](Scene& s) { s.t.world.setBodyEnabled(s.t.owner(s.floor), false); }, fell},
        {"it falls when the floor's body is destroyed", nothing,
         [](Scene& s) { s.t.world.destroyBody(s.t.owner(s.floor)); }, fell},
        {"it falls when the floor becomes a trigger", nothing,
         [](Scene& s) { s.t.world.setShapeTrigger(s.floor, true); }, fell},
        {"it falls when the floor moves to a layer it does not collide with",
         [](Scene& s) { s.t.world.setLayersCollide(0, 1, false); },
         [](Scene& s) { s.t.world.setShapeLayer(s.floor, 1); }, fell},
        {"it falls when the layers stop colliding",
         [](Scene& s) { s.t.world.setShapeLayer(s.crate, 2); },
         [](Scene& s) { s.t.world.setLayersCollide(0, 2, false); }, fell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.prepare(s);
        s.t.run(kStepsToSleep);
        ASSERT_TRUE(dynamicBodiesSleep(s.t)) << "the crate must be asleep for this to test it";
        c.act(s);
        // The log covers the very first step after the action, so an event that comes late would
        // be noticed by the checks that compare it exactly.
        const Log log = s.t.stepLog();
        c.check(s, log);
    }
}

// What rests stays: a pair in which neither side moves reports a stay every step, and one the
// step moves apart leaves at the step it parts.
TEST(PhysicsWorldResting, PairsOfRestingBodiesStayEveryStepUntilOneMovesAway) {
    TestWorld t;
    t.ground();
    const ShapeId crate = t.box(BodyType::Dynamic, {0.0f, 0.5f});
    const ShapeId zone = t.box(BodyType::Static, {0.0f, 0.8f}, {1.0f, 1.0f}, true);
    const Log first = t.stepLog();
    // The first step also holds the crate's collision with the floor, so the enter is counted
    // instead of comparing the whole log. From the next step on, the stay must be the only event.
    EXPECT_EQ(std::count(first.begin(), first.end(), triggerEnter(zone, crate)), 1);
    for (int i = 0; i < kStepsToSleep; ++i) {
        ASSERT_EQ(t.stepLog(), Log{triggerStay(zone, crate)}) << "step " << i;
    }
    EXPECT_TRUE(dynamicBodiesSleep(t));
    t.world.setVelocity(t.owner(crate), {6.0f, 0.0f}); // 0.1 a step: apart after 11 steps
    // Both boxes are one unit wide and centred on x = 0, so they part once the crate has moved
    // more than 1 unit. After ten steps of at most 0.1 they still touch, and the exit belongs to
    // the eleventh.
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(t.stepLog(), Log{triggerStay(zone, crate)}) << "step " << i;
    }
    EXPECT_EQ(t.stepLog(), Log{triggerExit(zone, crate)});
    EXPECT_EQ(t.stepLog(), Log{});
}

// ---- ray casts --------------------------------------------------------------------------------

class RayWorld : public TestWorld {
public:
    // Unit boxes centred at x = 10, 9, ..., 2, made far to near so the tree does not list them
    // by distance.
    RayWorld() : TestWorld(kNoGravity) {
        for (int x = 10; x >= 2; --x) {
            // Inserting at the front keeps the list sorted by x although the boxes are made from
            // 10 down to 2. The nearest box therefore has the highest id, and a search that
            // returned the lowest id would fail.
            boxes.insert(boxes.begin(), box(BodyType::Static, {static_cast<float>(x), 0.0f}));
        }
    }
    // Takes the box's x position, from 2 to 10, and not an index: at(2) is the first entry.
    ShapeId at(int x) const { return boxes[x - 2]; }

    std::vector<ShapeId> boxes;
};

TEST(PhysicsWorldRayCast, FindsTheNearestHit) {
    RayWorld t;
    const auto hit = t.world.rayCast({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f, kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, t.at(2));
    // The box at 2 begins at 1.5, where the ray enters it. The ray from the other end starts at 12
    // and meets the box at 10 on its right side, at 10.5, which is again 1.5 away.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-4f);
    EXPECT_EQ(hit->normal, (Vec2{-1.0f, 0.0f}));

    const auto back = t.world.rayCast({12.0f, 0.0f}, {-1.0f, 0.0f}, 20.0f, kAllLayers);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shape, t.at(10));
    EXPECT_NEAR(back->distance, 1.5f, 1e-4f);
}

TEST(PhysicsWorldRayCast, TheMaskSkipsLayersAndTriggersCount) {
    RayWorld t;
    t.world.setShapeLayer(t.at(2), 3);
    t.world.setShapeTrigger(t.at(3), true);
    // With layer 3 masked out the box at 2 is skipped. The box at 3 is a trigger and still stops
    // the ray, at 2.5.
    const LayerMask withoutThree = kAllLayers & ~(1u << 3);
    const auto hit = t.world.rayCast({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f, withoutThree);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->shape, t.at(3));
    EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
    EXPECT_FALSE(t.world.rayCast({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f, 1u << 7));
}

TEST(PhysicsWorldRayCast, ARayStartingInsideAShapeHitsItAtZero) {
    RayWorld t;
    // Box2D reports no hit for a ray that starts inside a box, so this case needs handling of its
    // own. The hit lies at the origin, with distance 0 and a normal pointing back along the ray.
    const auto inside = t.world.rayCast({2.2f, 0.1f}, {1.0f, 0.0f}, 20.0f, kAllLayers);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->shape, t.at(2));
    EXPECT_EQ(inside->distance, 0.0f);
    EXPECT_EQ(inside->point, (Vec2{2.2f, 0.1f}));
    EXPECT_EQ(inside->normal, (Vec2{-1.0f, 0.0f}));

    t.world.setShapeLayer(t.at(2), 3);
    const auto past = t.world.rayCast({2.2f, 0.1f}, {1.0f, 0.0f}, 20.0f, 1u << 0);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->shape, t.at(3));
    // With its surrounding box masked out the ray goes on to the next one, whose side is at 2.5:
    // 2.5 - 2.2 = 0.3.
    EXPECT_NEAR(past->distance, 0.3f, 1e-4f);
}

TEST(PhysicsWorldRayCast, RaysWithoutLengthAreAPointTest) {
    struct Case {
        const char* name;
        Vec2 origin, direction;
        float distance;
        bool hits;
    };
    // Box2D expects a ray to have some length, so these rays have to be answered as a test of the
    // origin. In the last case floats near ten million are a whole unit apart, so adding 0.001
    // leaves the end on the start although the distance is not zero.
    const Case cases[] = {
        {"no direction, inside", {2.0f, 0.0f}, {0.0f, 0.0f}, 5.0f, true},
        {"no distance, inside", {2.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, true},
        {"no direction, outside", {0.0f, 0.0f}, {0.0f, 0.0f}, 5.0f, false},
        {"no distance, outside", {0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f, false},
        {"negative distance", {0.0f, 0.0f}, {1.0f, 0.0f}, -3.0f, false},
        {"shorter than a float step", {1.0e7f, 0.0f}, {1.0f, 0.0f}, 1.0e-3f, false},
    };
    RayWorld t;
    for (const Case& c : cases) {
        const auto hit = t.world.rayCast(c.origin, c.direction, c.distance, kAllLayers);
        ASSERT_EQ(hit.has_value(), c.hits) << c.name;
        if (hit) {
            EXPECT_EQ(hit->shape, t.at(2)) << c.name;
            EXPECT_EQ(hit->distance, 0.0f) << c.name;
        }
    }
}

TEST(PhysicsWorldRayCast, DirectionIsNormalisedAndDistanceLimitsTheRay) {
    struct Case {
        Vec2 direction;
        float distance;
        bool hits;
    };
    RayWorld t;
    // Directions of length 10 and 0.001 must both give a hit at 1.5, so distances are in world
    // units and not in multiples of the direction. A ray of 1.4 ends just before the box.
    for (const Case c : {Case{{10.0f, 0.0f}, 3.0f, true}, Case{{0.001f, 0.0f}, 3.0f, true},
                         Case{{1.0f, 0.0f}, 1.4f, false}}) {
        const auto hit = t.world.rayCast({0.0f, 0.0f}, c.direction, c.distance, kAllLayers);
        ASSERT_EQ(hit.has_value(), c.hits) << c.direction.x << " " << c.distance;
        if (hit) {
            EXPECT_NEAR(hit->distance, 1.5f, 1e-4f);
        }
    }
}

// ---- overlaps ---------------------------------------------------------------------------------

TEST(PhysicsWorldOverlaps, CirclesTestTheRealOutline) {
    TestWorld t(kNoGravity);
    // The box's corner is at (0.5, 0.5). From (0.9, 0.9) it is 0.4 times the square root of 2
    // away, about 0.57, which is more than the radius of 0.5. Straight beside the box the gap is
    // just 0.4.
    const ShapeId square = t.box(BodyType::Static, {});
    // Beside the corner the boxes overlap while the shapes stay apart.
    EXPECT_EQ(t.world.overlapCircle({0.9f, 0.9f}, 0.5f, kAllLayers), std::vector<ShapeId>{});
    EXPECT_EQ(t.world.overlapCircle({0.9f, 0.0f}, 0.5f, kAllLayers), std::vector<ShapeId>{square});
}

TEST(PhysicsWorldOverlaps, CirclesFindEachShapeOnceInIdOrderOnTheMask) {
    TestWorld t(kNoGravity);
    const BodyId b = t.body(BodyType::Dynamic, {});
    const ShapeId square = t.world.addShape(b, {});
    ShapeSettings round;
    round.kind = ShapeSettings::Kind::Circle;
    round.offset = {1.0f, 0.0f};
    // A second shape on the same body, so the list must name shapes and not bodies. Triggers are
    // found like solids, while the disabled shape and the one ten units away are left out.
    const ShapeId circle = t.world.addShape(b, round);
    const ShapeId zone = t.box(BodyType::Static, {-1.0f, 0.0f}, {1.0f, 1.0f}, true);
    const ShapeId tagged = t.box(BodyType::Static, {0.0f, 1.0f}, {1.0f, 1.0f}, false, 4);
    const ShapeId hidden = t.box(BodyType::Static, {0.0f, -1.0f});
    t.world.setShapeEnabled(hidden, false);
    t.box(BodyType::Static, {10.0f, 0.0f});

    // The expected order is the order of creation, which is also the order of the ids.
    EXPECT_EQ(t.world.overlapCircle({}, 3.0f, kAllLayers),
              (std::vector<ShapeId>{square, circle, zone, tagged}));
    EXPECT_EQ(t.world.overlapCircle({}, 3.0f, 1u << 4), std::vector<ShapeId>{tagged});
}

TEST(PhysicsWorldOverlaps, APointFindsTheLowestContainingShape) {
    TestWorld t(kNoGravity);
    const ShapeId low = t.box(BodyType::Static, {});
    const ShapeId high = t.box(BodyType::Static, {0.5f, 0.0f}, {1.0f, 1.0f}, true, 2);
    // The first box spans x from -0.5 to 0.5 and the second from 0 to 1. Both contain 0.25, so the
    // lower id wins unless the mask leaves it out; 0.75 lies in the second alone.
    EXPECT_EQ(t.world.overlapPoint({0.25f, 0.0f}, kAllLayers), low);
    EXPECT_EQ(t.world.overlapPoint({0.25f, 0.0f}, 1u << 2), high);
    EXPECT_EQ(t.world.overlapPoint({0.75f, 0.0f}, 1u << 0), std::nullopt);
    EXPECT_EQ(t.world.overlapPoint({5.0f, 5.0f}, kAllLayers), std::nullopt);
}

// ---- safety -----------------------------------------------------------------------------------

// Runs an action from inside Box2D's step, the one place the world is locked.
class InsideStep final : public b2ContactListener {
public:
    // Takes the place of the listener the world has installed and keeps it, so that contacts can
    // still be passed on.
    InsideStep(b2World& world, std::function<void()> action)
        : world_(world), inner_(world.GetContactManager().m_contactListener),
          action_(std::move(action)) {
        world_.SetContactListener(this);
    }
    // Puts the earlier listener back. This object must go before the world it refers to, which
    // holds in the test below because it is declared after the world.
    ~InsideStep() override { world_.SetContactListener(inner_); }
    InsideStep(const InsideStep&) = delete;
    InsideStep& operator=(const InsideStep&) = delete;

    void BeginContact(b2Contact* contact) override {
        // Passed on first, so the world has recorded this contact before the action changes
        // anything.
        inner_->BeginContact(contact);
        if (action_) {
            ASSERT_TRUE(world_.IsLocked());
            // The action is taken out before it is called, so it runs once even if more contacts
            // begin in this step or later ones.
            std::exchange(action_, {})();
        }
    }

private:
    b2World& world_;
    // Not owned: it belongs to the world and is only borrowed while this listener stands in for
    // it.
    b2ContactListener* inner_;
    std::function<void()> action_;
};

TEST(PhysicsWorldSafety, ChangesAskedForInsideTheStepWaitUntilItEnds) {
    TestWorld t;
    const ShapeId floor = t.ground();
    const ShapeId crate = t.box(BodyType::Dynamic, {0.0f, 0.5f});
    const ShapeId mover = t.box(BodyType::Dynamic, {5.0f, 5.0f});
    const ShapeId zone = t.box(BodyType::Static, {0.0f, 0.5f}, {1.0f, 1.0f}, true);
    // Starts at zero, so the check after the step also proves that the action ran at all.
    BodyId created = 0;
    ShapeId createdShape = 0;
    ShapeId doomed = 0;
    InsideStep inside(PhysicsWorldAccess::box2d(t.world), [&] {
        BodySettings settings;
        settings.position = {-5.0f, 5.0f};
        created = t.world.createBody(settings);
        createdShape = t.world.addShape(created, {});
        // A shape that is both added and removed while the world is locked. Its two changes must
        // be carried out in the order they were asked for, and nothing of it may remain.
        doomed = t.world.addShape(created, {});
        t.world.removeShape(doomed);
        t.world.destroyBody(t.owner(crate));
        t.world.setTransform(t.owner(mover), {8.0f, 8.0f}, 45.0f);
        t.world.setBodyType(t.owner(mover), BodyType::Kinematic);
        t.world.setConstraints(t.owner(mover), true, false, true);
        t.world.setShapeEnabled(floor, false);
        t.world.setShapeLayer(zone, 9);
        t.world.setLayersCollide(9, 0, false);
        // Ids are valid at once, so new objects can be used in further calls during the step.
        // Positions still show the state before the changes: zero for the new body and the old
        // place for the mover.
        EXPECT_TRUE(t.world.shapeExists(createdShape));
        EXPECT_EQ(t.world.position(created), Vec2{});
        EXPECT_EQ(t.world.position(t.owner(mover)), (Vec2{5.0f, 5.0f}));
    });
    const Log firstStep = t.stepLog();
    ASSERT_NE(created, 0u);
    // The crate also overlaps the zone, but it is destroyed during the step, so that trigger pair
    // is not reported. The collision had begun before the changes and stays in the log.
    EXPECT_EQ(firstStep, Log{collisionEnter(floor, crate)}) << "nothing after the changes reports";

    // Exactly the position asked for: the body came into being after the step's movement, so
    // gravity has not acted on it yet.
    EXPECT_EQ(t.world.position(created), (Vec2{-5.0f, 5.0f}));
    EXPECT_NEAR(t.world.shapeBounds(createdShape).x, -5.5f, 1e-4f);
    EXPECT_FALSE(t.world.shapeExists(doomed));
    EXPECT_FALSE(t.world.shapeExists(crate));
    EXPECT_EQ(t.world.position(t.owner(mover)), (Vec2{8.0f, 8.0f}));
    EXPECT_EQ(t.world.bodyType(t.owner(mover)), BodyType::Kinematic);
    EXPECT_EQ(t.world.shapeLayer(zone), 9);
    EXPECT_FALSE(t.world.layersCollide(0, 9));
    t.run(30);
    // The body must fall like any other from here on, which shows that it became a working part of
    // the world and not just an entry with an id.
    EXPECT_LT(t.world.position(created).y, 5.0f);
}

} // namespace
} // namespace sky
