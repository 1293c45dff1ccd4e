#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::WorldTest;

constexpr int kGroundLayer = 6;
constexpr LayerMask kGroundMask = 1u << kGroundLayer;
// Box2D pads every polygon by its skin.
constexpr float kSkin = 0.02f;

// Names every object whose collider a contact reaches it with.
class HitLog : public Component {
public:
    std::vector<std::string> hits;
    void onCollisionEnter(const Collision2D& c) override { hits.push_back(c.gameObject->name()); }
};

class FixedCollidersTest : public WorldTest {
protected:
    GameObject& fixed(const std::string& name, Vec2 at, Vec2 size, float turnDegrees = 0.0f) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0.0f, 0.0f, turnDegrees});
        o.setLayer(kGroundLayer);
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = size;
        box.fixedInPlace = true;
        o.addComponent<HitLog>();
        return o;
    }
    GameObject& crate(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("crate");
        o.transform().setPosition(at);
        o.addComponent<Rigidbody2D>();
        o.addComponent<BoxCollider2D>();
        o.addComponent<HitLog>();
        return o;
    }
    const PhysicsWorld& bodies() { return world.physics().bodies(); }
    BodyId bodyOf(GameObject& o) {
        return bodies().shapeBody(o.getComponent<BoxCollider2D>()->shapeId());
    }
    static std::vector<std::string>& hits(GameObject& o) { return o.getComponent<HitLog>()->hits; }
};

TEST_F(FixedCollidersTest, ShareOneBodyWhereTheirObjectsStandUnlessTurned) {
    GameObject& left = fixed("left", {-3.0f, 0.0f}, {4.0f, 1.0f});
    GameObject& right = fixed("right", {5.5f, 2.0f}, {1.0f, 3.0f});
    GameObject& turned = fixed("turned", {10.0f, 0.0f}, {2.0f, 1.0f}, 30.0f);
    EXPECT_NE(bodyOf(left), 0u);
    EXPECT_EQ(bodyOf(left), bodyOf(right));
    EXPECT_NE(bodyOf(turned), bodyOf(left)) << "the shared body's shapes cannot turn";

    struct Case {
        GameObject* object;
        Rect box;
    };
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
    GameObject& again = fixed("again", {0.0f, 0.0f}, {2.0f, 1.0f});
    EXPECT_NE(bodyOf(again), shared) << "a fresh body after the last one went";
    EXPECT_NE(world.physics().overlapPoint({0.0f, 0.0f}, kGroundMask), nullptr);
}

} // namespace
} // namespace sky
