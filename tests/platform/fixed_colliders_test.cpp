/*
 * Checks that boxes marked fixedInPlace hang on one shared static body and yet each answers for
 * its own object in contacts, trigger events and queries. The fixture builds such boxes on a
 * ground layer, plus a crate that falls onto them, and gives each object components that log what
 * it hears. A test builds a scene, steps it with frames(), then reads positions, query results and
 * the logs. Body ids can be read as soon as an object is built.
 */
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using test::WorldTest;

// The queries below filter by this layer. The mask is its single bit, 1 << 6 = 64; passing the
// bare number 6 (binary 110) would select layers 1 and 2 instead.
constexpr int kGroundLayer = 6;
constexpr LayerMask kGroundMask = 1u << kGroundLayer;
// Box2D pads every polygon by its skin.
constexpr float kSkin = 0.02f;

// Names every object whose collider a contact reaches it with.
class HitLog : public Component {
public:
    // One entry per enter event, in order, so a second landing on the same object would show as a
    // repeated name.
    std::vector<std::string> hits;
    void onCollisionEnter(const Collision2D& c) override { hits.push_back(c.gameObject->name()); }
};

// Writes every trigger event it hears of as "<kind>:<other object>".
class TriggerLog : public Component {
public:
    std::vector<std::string> seen;
    void onTriggerEnter(Collider2D& other) override { add("enter", other); }
    void onTriggerStay(Collider2D& other) override { add("stay", other); }
    void onTriggerExit(Collider2D& other) override { add("exit", other); }

private:
    void add(const char* kind, const Collider2D& other) {
        seen.push_back(std::string(kind) + ":" + other.gameObject().name());
    }
};

class FixedCollidersTest : public WorldTest {
protected:
    // The flags and size are set before the build scope closes at the return. Tests read the
    // shape's body right after this call with no frame in between, so the shape has to exist by
    // then.
    GameObject& fixed(const std::string& name, Vec2 at, Vec2 size, float turnDegrees = 0.0f,
                      bool trigger = false) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0.0f, 0.0f, turnDegrees});
        o.setLayer(kGroundLayer);
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = size;
        box.isTrigger = trigger;
        box.fixedInPlace = true;
        o.addComponent<HitLog>();
        o.addComponent<TriggerLog>();
        return o;
    }
    GameObject& fixedTrigger(const std::string& name, Vec2 at, Vec2 size) {
        return fixed(name, at, size, 0.0f, true);
    }
    // Keeps the default box size; resting at y = 1.0 on a floor whose top is at 0.5 means a half
    // height of 0.5. It is not put on the ground layer.
    GameObject& crate(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("crate");
        o.transform().setPosition(at);
        o.addComponent<Rigidbody2D>();
        o.addComponent<BoxCollider2D>();
        o.addComponent<HitLog>();
        o.addComponent<TriggerLog>();
        return o;
    }
    const PhysicsWorld& bodies() { return world.physics().bodies(); }
    BodyId bodyOf(GameObject& o) {
        return bodies().shapeBody(o.getComponent<BoxCollider2D>()->shapeId());
    }
    static std::vector<std::string>& hits(GameObject& o) { return o.getComponent<HitLog>()->hits; }
    // Empties the log as it returns it, so each call gives only the events since the previous one.
    static std::vector<std::string> heard(GameObject& o) {
        return std::exchange(o.getComponent<TriggerLog>()->seen, {});
    }
};

TEST_F(FixedCollidersTest, ShareOneBodyWhereTheirObjectsStandUnlessTurned) {
    GameObject& left = fixed("left", {-3.0f, 0.0f}, {4.0f, 1.0f});
    GameObject& right = fixed("right", {5.5f, 2.0f}, {1.0f, 3.0f});
    GameObject& turned = fixed("turned", {10.0f, 0.0f}, {2.0f, 1.0f}, 30.0f);
    // Ruling out 0 first keeps the equality below from passing on two shapes that have no body at
    // all.
    EXPECT_NE(bodyOf(left), 0u);
    EXPECT_EQ(bodyOf(left), bodyOf(right));
    EXPECT_NE(bodyOf(turned), bodyOf(left)) << "the shared body's shapes cannot turn";

    struct Case {
        GameObject* object;
        Rect box;
    };
    // The rects start at the lower corner: left is centred at x = -3 and 4 wide, so it begins at
    // -3 - 2 = -5. The skin may push each edge out by kSkin, which widens a side by up to twice
    // that.
    for (const Case& c :
         {Case{&left, {-5.0f, -0.5f, 4.0f, 1.0f}}, Case{&right, {5.0f, 0.5f, 1.0f, 3.0f}}}) {
        SCOPED_TRACE(c.object->name());
        const Rect b = c.object->getComponent<BoxCollider2D>()->bounds();
        EXPECT_NEAR(b.x, c.box.x, kSkin);
        EXPECT_NEAR(b.y, c.box.y, kSkin);
        EXPECT_NEAR(b.w, c.box.w, 2 * kSkin);
        EXPECT_NEAR(b.h, c.box.h, 2 * kSkin);
    }
}

TEST_F(FixedCollidersTest, ABodyLandsOnOneAndBothHearWhoTheyMet) {
    // Spans x from -8 to -4, out of the crate's reach. It is there so that a contact resolved
    // through the shared body, not the shape, could name the wrong object.
    fixed("left", {-6.0f, 0.0f}, {4.0f, 1.0f});
    GameObject& floor = fixed("floor", {0.0f, 0.0f}, {4.0f, 1.0f});
    GameObject& box = crate({0.0f, 3.0f});
    frames(90);
    EXPECT_NEAR(box.transform().position().y, 1.0f, 0.05f) << "it rests on the floor's top";
    EXPECT_EQ(hits(box), std::vector<std::string>{"floor"});
    EXPECT_EQ(hits(floor), std::vector<std::string>{"crate"});
}

TEST_F(FixedCollidersTest, QueriesAnswerWithTheColliderOfTheObjectHit) {
    fixed("left", {-3.0f, 0.0f}, {2.0f, 1.0f});
    GameObject& right = fixed("right", {3.0f, 0.0f}, {2.0f, 1.0f});
    frames(1);
    PhysicsScene& physics = world.physics();
    // The ray starts at y = 5 and meets the box's top at 0.5 after 4.5 units, well within its
    // length of 10.
    const RaycastHit2D down = physics.raycast({3.0f, 5.0f}, {0.0f, -1.0f}, 10.0f, kGroundMask);
    ASSERT_TRUE(down);
    EXPECT_EQ(&down.collider->gameObject(), &right);
    EXPECT_NEAR(down.point.y, 0.5f, kSkin);
    ASSERT_NE(physics.overlapPoint({3.0f, 0.0f}, kGroundMask), nullptr);
    EXPECT_EQ(&physics.overlapPoint({3.0f, 0.0f}, kGroundMask)->gameObject(), &right);
    EXPECT_EQ(physics.overlapCircleAll({3.0f, 0.0f}, 0.5f, kGroundMask).size(), 1u);
}

TEST_F(FixedCollidersTest, OnesGoingLeaveTheOthersStandingAndTheLastTakesTheBody) {
    GameObject& left = fixed("left", {-3.0f, 0.0f}, {2.0f, 1.0f});
    GameObject& right = fixed("right", {3.0f, 0.0f}, {2.0f, 1.0f});
    const BodyId shared = bodyOf(left);
    world.destroy(left);
    frames(1);
    // Destroying one owner must take its shape away but leave the body, or the right box would
    // vanish with it.
    EXPECT_EQ(bodies().bodyType(shared), BodyType::Static) << "the right one still uses it";
    EXPECT_EQ(world.physics().overlapPoint({-3.0f, 0.0f}, kGroundMask), nullptr);
    ASSERT_NE(world.physics().overlapPoint({3.0f, 0.0f}, kGroundMask), nullptr);

    right.setActive(false);
    frames(1);
    EXPECT_EQ(world.physics().overlapPoint({3.0f, 0.0f}, kGroundMask), nullptr)
        << "an inactive one touches nothing";
    right.setActive(true);
    frames(1);
    EXPECT_NE(world.physics().overlapPoint({3.0f, 0.0f}, kGroundMask), nullptr);

    world.destroy(right);
    frames(1);
    // The saved id tells the two bodies apart, so a body outliving its last collider would show
    // here as an equal id.
    GameObject& again = fixed("again", {0.0f, 0.0f}, {2.0f, 1.0f});
    EXPECT_NE(bodyOf(again), shared) << "a fresh body after the last one went";
    EXPECT_NE(world.physics().overlapPoint({0.0f, 0.0f}, kGroundMask), nullptr);
}

TEST_F(FixedCollidersTest, TriggersOnTheSharedBodyMeetWhatMovesButNeverEachOther) {
    GameObject& floor = fixed("floor", {0.0f, 0.0f}, {10.0f, 1.0f});
    // Coin covers y 1 to 2 and the resting crate 0.5 to 1.5, so they overlap. Gem overlaps coin
    // and crate, and spikes cut into the floor's top, so static pairs that must stay silent do
    // overlap.
    GameObject& coin = fixedTrigger("coin", {0.0f, 1.5f}, {1.0f, 1.0f});
    GameObject& gem = fixedTrigger("gem", {0.5f, 1.5f}, {1.0f, 1.0f});
    GameObject& spikes = fixedTrigger("spikes", {3.0f, 0.5f}, {1.0f, 0.5f});
    ASSERT_EQ(bodyOf(coin), bodyOf(floor));
    ASSERT_EQ(bodyOf(spikes), bodyOf(floor));
    GameObject& box = crate({0.0f, 4.0f});
    frames(90);
    ASSERT_NEAR(box.transform().position().y, 1.0f, 0.05f) << "it rests in the coin";
    // Taken once and kept, because heard() clears the log and the loop below needs the same events
    // again.
    const std::vector<std::string> coinHeard = heard(coin);
    ASSERT_FALSE(coinHeard.empty());
    EXPECT_EQ(coinHeard.front(), "enter:crate");
    EXPECT_EQ(coinHeard.back(), "stay:crate");
    for (GameObject* o : {&coin, &gem, &spikes, &floor}) {
        SCOPED_TRACE(o->name());
        for (const std::string& event : o == &coin ? coinHeard : heard(*o)) {
            EXPECT_EQ(event.find(":crate") != std::string::npos, o != &floor)
                << event << ": two fixed colliders met";
        }
    }

    // One taken away is a change to it alone: the other stays met.
    heard(box);
    // Both logs are empty by now, so two frames must yield exactly two stays each, with no exit
    // for the gem.
    world.destroy(gem);
    frames(2);
    EXPECT_EQ(heard(coin), (std::vector<std::string>{"stay:crate", "stay:crate"}));
    EXPECT_EQ(heard(box), (std::vector<std::string>{"stay:coin", "stay:coin"}))
        << "nothing is heard of one removed";

    // Moved after all, it is placed again and leaves what it no longer covers.
    coin.transform().setPosition({3.0f, 3.0f});
    // At (3, 3) the coin spans 2.5 to 3.5 both ways, clear of the crate. One frame must bring the
    // exit to both sides and move the shape for queries too.
    frames(1);
    EXPECT_EQ(heard(coin), std::vector<std::string>{"exit:crate"});
    EXPECT_EQ(heard(box), std::vector<std::string>{"exit:coin"});
    ASSERT_NE(world.physics().overlapPoint({3.0f, 3.0f}, kGroundMask), nullptr);
    EXPECT_EQ(&world.physics().overlapPoint({3.0f, 3.0f}, kGroundMask)->gameObject(), &coin);
    EXPECT_EQ(world.physics().overlapPoint({0.0f, 1.5f}, kGroundMask), nullptr);
}

} // namespace
} // namespace sky
