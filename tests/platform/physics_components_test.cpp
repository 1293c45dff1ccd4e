/*
 * Runs bodies, colliders and contact callbacks through a whole world, from component settings to
 * the messages that objects receive. The helpers build an object with a collider and a component
 * that writes its contacts into a list; a test then sets velocities or positions, advances frames
 * and reads the list of one or both sides. Speeds are chosen to fit the 1/60 second frame, so 60
 * units a second is one unit a frame. Queries and direct changes to a body are checked without a
 * frame in between where they must take effect at once.
 */
#include "platform/box_collider2d.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "support/world_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::WorldTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes every contact it hears of as "<kind>:<other object>".
class ContactLog : public Component {
public:
    std::vector<std::string> seen;
    // Both flags ask for a removal from inside the callback, while contacts are still being handed
    // out. Setting one on each side of a pair gets the same object removed twice in one contact.
    bool removeOtherOnEnter = false;
    bool removeSelfOnEnter = false;

    void onTriggerEnter(Collider2D& other) override {
        seen.push_back("enter:" + other.gameObject().name());
        if (removeOtherOnEnter) {
            world().destroy(other.gameObject());
        }
        if (removeSelfOnEnter) {
            world().destroy(gameObject());
        }
    }
    void onTriggerStay(Collider2D& other) override {
        seen.push_back("stay:" + other.gameObject().name());
    }
    void onTriggerExit(Collider2D& other) override {
        seen.push_back("exit:" + other.gameObject().name());
    }
    void onCollisionEnter(const Collision2D& c) override {
        seen.push_back("hit:" + c.gameObject->name());
    }
};

class PhysicsComponentsTest : public WorldTest {
protected:
    GameObject& box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false,
                    int layer = 0) {
        // The scope stays open until the helper returns, so position, layer, size and trigger flag
        // are all set before it closes.
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.setLayer(layer);
        auto& c = o.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        o.addComponent<ContactLog>();
        return o;
    }
    GameObject& body(const std::string& name, Vec2 at, RigidbodySettings settings = {},
                     int layer = 0) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.setLayer(layer);
        o.addComponent<Rigidbody2D>(settings);
        o.addComponent<BoxCollider2D>();
        o.addComponent<ContactLog>();
        return o;
    }
    static std::vector<std::string>& log(GameObject& o) {
        return o.getComponent<ContactLog>()->seen;
    }
    static Rigidbody2D& rb(GameObject& o) { return *o.getComponent<Rigidbody2D>(); }
    // A dynamic body that hangs where it is until a test gives it a velocity.
    // AFrozenAxisKeepsItsCoordinate copies these settings and turns gravity back on.
    RigidbodySettings floating() const { return {BodyType::Dynamic, 0.0f, 1.0f, {}, false}; }
};

TEST_F(PhysicsComponentsTest, ABodyFallsAndItsObjectFollows) {
    GameObject& crate = body("crate", {0.0f, 10.0f});
    frames(30);
    EXPECT_LT(crate.transform().position().y, 10.0f - 1.0f);
    EXPECT_LT(rb(crate).velocity().y, -4.0f);
}

TEST_F(PhysicsComponentsTest, SettingThePositionMovesTheBody) {
    GameObject& crate = body("crate", {0.0f, 0.0f}, floating());
    frames(1);
    crate.transform().setPosition({50.0f, 3.0f});
    // The body must follow at once, before a frame has run. The frame after this check shows that
    // the step does not pull the object back to its old place.
    EXPECT_EQ(rb(crate).position(), (Vec2{50.0f, 3.0f}));
    frames(1);
    EXPECT_NEAR(crate.transform().position().x, 50.0f, 1e-4f);
}

TEST_F(PhysicsComponentsTest, TriggersReportEnterStayAndLeaveToBothSides) {
    GameObject& area = box("End game", {3.0f, 0.0f}, {1.0f, 1.0f}, true);
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    frames(1);
    rb(player).setVelocity({30.0f, 0.0f}); // half a unit per step
    // Twelve frames at half a unit carry the player from x = 0 to 6, right through the area
    // centred on 3, so both the enter and the exit fall inside the run.
    frames(12);
    const auto& heard = log(player);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "enter:End game"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "exit:End game"), 1);
    EXPECT_GE(std::count(heard.begin(), heard.end(), "stay:End game"), 2);
    EXPECT_EQ(std::count(log(area).begin(), log(area).end(), "enter:Player"), 1);
}

TEST_F(PhysicsComponentsTest, ATriggerMovedByCodeMeetsStaticGround) {
    box("ground", {0.0f, -5.0f}, {20.0f, 1.0f});
    GameObject& probe = box("probe", {0.0f, 5.0f}, {0.5f, 0.5f}, true);
    frames(2);
    EXPECT_THAT(log(probe), IsEmpty());
    // The probe has no rigidbody and is placed straight into the ground. One frame must report the
    // enter and then the first stay, in that order.
    probe.transform().setPosition({2.0f, -5.0f});
    frames(1);
    EXPECT_THAT(log(probe), ElementsAre("enter:ground", "stay:ground"));
}

TEST_F(PhysicsComponentsTest, RemovalsInsideAContactWaitForTheStepToEnd) {
    GameObject& coin = box("coin", {0.0f, 0.0f}, {0.5f, 0.5f}, true);
    coin.getComponent<ContactLog>()->removeSelfOnEnter = true;
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    player.getComponent<ContactLog>()->removeOtherOnEnter = true;
    // The id is kept because the coin is gone after the frames below, so its reference must not be
    // used again. The player's log then holds the enter alone, with no stay or exit for the
    // removed coin.
    const GameObject::Id coinId = coin.id();
    frames(3);
    EXPECT_EQ(world.object(coinId), nullptr);
    EXPECT_THAT(log(player), ElementsAre("enter:coin"));
}

TEST_F(PhysicsComponentsTest, TheLayerMatrixDecidesWhoCollides) {
    world.physics().ignoreLayerCollision(9, 9);
    GameObject& ghostA = body("ghostA", {0.0f, 0.0f}, floating(), 9);
    GameObject& ghostB = body("ghostB", {3.0f, 0.0f}, floating(), 9);
    GameObject& solid = body("solid", {0.0f, 5.0f}, floating(), 8);
    GameObject& wall = body("wall", {3.0f, 5.0f}, floating(), 8);
    frames(1);
    // Both movers cover one unit a frame, so six frames would take them to x = 6, past the targets
    // at 3. The two pairs are five units apart in height and cannot meet each other.
    rb(ghostA).setVelocity({60.0f, 0.0f});
    rb(solid).setVelocity({60.0f, 0.0f});
    frames(6);
    EXPECT_THAT(log(ghostB), IsEmpty());
    EXPECT_GT(ghostA.transform().position().x, 3.0f) << "passed through";
    EXPECT_THAT(log(wall), ElementsAre("hit:solid"));
    EXPECT_TRUE(world.physics().getIgnoreLayerCollision(9, 9));
    EXPECT_FALSE(world.physics().getIgnoreLayerCollision(8, 9));
}

TEST_F(PhysicsComponentsTest, ChangingAnObjectsLayerTakesItOutOfContact) {
    world.physics().ignoreLayerCollision(0, 14);
    GameObject& spikes = box("Spikes", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    frames(2);
    // Layers 0 and 14 were set to ignore each other before this, so changing the layer during the
    // overlap must end the pair with an exit on the next frame. The log is then cleared so that
    // the last check sees later contacts alone.
    player.setLayer(14);
    frames(1);
    EXPECT_EQ(log(spikes).back(), "exit:Player");
    log(spikes).clear();
    frames(3);
    EXPECT_THAT(log(spikes), IsEmpty());
}

TEST_F(PhysicsComponentsTest, QueriesAnswerWithCollidersOnTheirLayers) {
    GameObject& ground = box("ground", {0.0f, -1.0f}, {10.0f, 1.0f}, false, 8);
    box("decor", {0.0f, -3.0f}, {10.0f, 1.0f}, false, 3);
    const LayerMask groundMask = 1u << 8;
    const RaycastHit2D down =
        world.physics().raycast({0.0f, 2.0f}, {0.0f, -1.0f}, 5.0f, groundMask);
    ASSERT_TRUE(down);
    EXPECT_EQ(&down.collider->gameObject(), &ground);
    // The ground is centred on -1 and one unit high, so its top is at -0.5 and a ray from y = 2
    // meets it after 2.5 units. The next ray, 2.4 long, stops just short of it.
    EXPECT_NEAR(down.distance, 2.5f, 0.02f);
    EXPECT_FALSE(world.physics().raycast({0.0f, 2.0f}, {0.0f, -1.0f}, 2.4f, groundMask))
        << "too short";
    EXPECT_FALSE(world.physics().raycast({0.0f, -2.0f}, {0.0f, -1.0f}, 5.0f, groundMask))
        << "decor is not ground";
    const RaycastHit2D inside =
        world.physics().raycast({0.0f, -1.0f}, {1.0f, 0.0f}, 3.0f, groundMask);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_TRUE(world.physics().raycast({1.0f, -1.2f}, {0.0f, -1.0f}, 0.0f, groundMask))
        << "a point test";
    // The circle reaches from y = -0.8 to -3.2, which takes in the ground's underside at -1.5 and
    // the decor's top at -2.5. With both layers in the mask, both are found.
    EXPECT_EQ(world.physics().overlapCircleAll({0.0f, -2.0f}, 1.2f, groundMask | (1u << 3)).size(),
              2u);
}

TEST_F(PhysicsComponentsTest, TwoCollidersOfOneObjectAreFoundTwice) {
    GameObject& player = world.createObject("Player");
    player.addComponent<Rigidbody2D>(floating());
    player.addComponent<BoxCollider2D>();
    player.addComponent<CircleCollider2D>().radius = 0.3f;
    // The answer lists colliders, not objects, so a caller that acts once per object has to expect
    // the same object twice. No frame has run, so new colliders are found straight away.
    const auto found = world.physics().overlapCircleAll({0.0f, 0.0f}, 1.0f, kAllLayers);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->gameObject(), &player);
    EXPECT_EQ(&found[1]->gameObject(), &player);
}

// A strike and a burst in the same frame must not both find what the first one removed.
TEST_F(PhysicsComponentsTest, WhatIsRemovedLeavesTheQueriesAtOnce) {
    GameObject& player = world.createObject("Player");
    player.addComponent<Rigidbody2D>(floating());
    auto& box = player.addComponent<BoxCollider2D>();
    player.addComponent<CircleCollider2D>().radius = 0.3f;
    GameObject& other = world.createObject("Other");
    other.addComponent<Rigidbody2D>(floating());
    other.addComponent<BoxCollider2D>();
    // One removal takes a single collider and the other a whole object. The query below runs
    // before the next frame and must already miss both, which leaves the player's circle.
    world.destroy(box);
    world.destroy(other);
    const auto found = world.physics().overlapCircleAll({0.0f, 0.0f}, 1.0f, kAllLayers);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(dynamic_cast<CircleCollider2D*>(found[0]), nullptr);
}

TEST_F(PhysicsComponentsTest, AnInactiveObjectTouchesNothing) {
    GameObject& area = box("area", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    frames(2);
    // Switching the object off must still tell the area that the player left, and must take the
    // player's collider out of the queries.
    player.setActive(false);
    frames(1);
    EXPECT_EQ(log(area).back(), "exit:Player");
    EXPECT_TRUE(world.physics().overlapCircleAll({0.0f, 0.0f}, 0.1f, kAllLayers).size() == 1u)
        << "only the area";
}

TEST_F(PhysicsComponentsTest, ForcesChangeVelocityByForceOverMassPerStepAndImpulsesAtOnce) {
    GameObject& coin = body("coin", {0.0f, 0.0f}, {BodyType::Dynamic, 0.0f, 2.0f, {}, false});
    frames(1);
    const float mass = rb(coin).mass();
    ASSERT_GT(mass, 0.0f);
    rb(coin).addForce({120.0f, 0.0f}, ForceMode::Force);
    frames(1);
    // A force acts over one step of 1/60 second: with a mass of 1, a force of 120 would add 2
    // units a second. The mass is read from the body, so the check holds whatever it is.
    EXPECT_NEAR(rb(coin).velocity().x, 120.0f / mass / 60.0f, 1e-3f);
    rb(coin).addForce({0.0f, 4.0f}, ForceMode::Impulse);
    EXPECT_NEAR(rb(coin).velocity().y, 4.0f / mass, 1e-4f);
}

TEST_F(PhysicsComponentsTest, AFrozenAxisKeepsItsCoordinate) {
    RigidbodySettings pinned = floating();
    pinned.gravityScale = 1.0f;
    pinned.constraints.freezePositionY = true;
    GameObject& potion = body("potion", {0.0f, 4.0f}, pinned);
    frames(1);
    rb(potion).setVelocity({6.0f, 0.0f});
    // Half a second at 6 units a second moves the potion about 3 units sideways, while gravity
    // pulls on the frozen axis all the time.
    frames(30);
    EXPECT_NEAR(potion.transform().position().y, 4.0f, 1e-5f);
    EXPECT_GT(potion.transform().position().x, 2.0f);
}

TEST_F(PhysicsComponentsTest, AChildsColliderRidesOnTheParentsBodyAndBothHearItsContacts) {
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    // A pointer declared outside the block, so the build scope can close before the frames run
    // while the child stays reachable.
    GameObject* feetObject = nullptr;
    {
        World::BuildScope build(world);
        feetObject = &player.createChild("feet");
        feetObject->transform().setLocalPosition({0.0f, -2.0f});
        feetObject->addComponent<BoxCollider2D>().isTrigger = true;
        feetObject->addComponent<ContactLog>();
    }
    GameObject& feet = *feetObject;
    // The ground lies at the height of the feet, two units below the player's centre. The contact
    // is therefore made by the child's collider, and the player hears of it as the owner of the
    // body.
    box("ground", {10.0f, -2.0f}, {1.0f, 1.0f});
    frames(1);
    rb(player).setVelocity({60.0f, 0.0f});
    frames(10);
    EXPECT_NEAR(feet.transform().position().y, -2.0f, 1e-4f);
    EXPECT_EQ(std::count(log(feet).begin(), log(feet).end(), "enter:ground"), 1);
    EXPECT_EQ(std::count(log(player).begin(), log(player).end(), "enter:ground"), 1);
}

TEST_F(PhysicsComponentsTest, AFollowerIsCarriedWithItsBodyBeforeTheStepsContacts) {
    box("zone", {3.0f, 0.0f}, {1.0f, 1.0f}, true);
    GameObject& player = body("Player", {0.0f, 0.0f}, floating());
    GameObject& follower = box("follower", {-20.0f, 5.0f}, {1.0f, 1.0f}, true);
    world.physics().follow(follower, rb(player));
    // Following moves the follower from (-20, 5) onto the body at once, without waiting for a
    // frame.
    EXPECT_EQ(follower.transform().position(), player.transform().position());
    frames(1);
    rb(player).setVelocity({30.0f, 0.0f}); // half a unit per step
    const auto enteredZone = [](GameObject& o) {
        return std::count(log(o).begin(), log(o).end(), "enter:zone") > 0;
    };
    std::int64_t playerEntered = -1;
    std::int64_t followerEntered = -1;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        EXPECT_EQ(follower.transform().position(), player.transform().position());
        // The first frame in which each log holds the enter is recorded. A follower moved only
        // after the contacts were worked out would enter one frame later than the body.
        if (playerEntered < 0 && enteredZone(player)) {
            playerEntered = frame();
        }
        if (followerEntered < 0 && enteredZone(follower)) {
            followerEntered = frame();
        }
    }
    ASSERT_GE(playerEntered, 0);
    EXPECT_EQ(followerEntered, playerEntered) << "a step behind the body it follows";
}

TEST_F(PhysicsComponentsTest, FollowingEndsWhenEitherIsRemoved) {
    GameObject& leader = body("leader", {0.0f, 0.0f}, floating());
    GameObject& left = box("left behind", {0.0f, 5.0f}, {1.0f, 1.0f}, true);
    GameObject& survivor = body("survivor", {0.0f, -5.0f}, floating());
    GameObject& gone = box("gone", {0.0f, 0.0f}, {1.0f, 1.0f}, true);
    world.physics().follow(left, rb(leader));
    world.physics().follow(gone, rb(survivor));
    rb(leader).setVelocity({30.0f, 0.0f});
    rb(survivor).setVelocity({30.0f, 0.0f});
    frames(2);
    world.destroy(leader);
    world.destroy(gone);
    frames(1);
    // Read one frame after the removals, as the resting place to compare with. Losing the leader
    // must leave the follower standing there, and losing a follower must not stop the body it
    // followed.
    const Vec2 where = left.transform().position();
    frames(2);
    EXPECT_EQ(left.transform().position(), where);
    EXPECT_GT(survivor.transform().position().x, where.x);
}

} // namespace
} // namespace sky
