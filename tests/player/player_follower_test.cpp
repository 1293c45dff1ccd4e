/*
 * Checks the box that trails the player and turns enemy contacts into lost lives. SetUp builds the
 * follower before any player exists; a test then adds the player, creates or moves bodies near it,
 * and runs frames so that the follower catches up and contacts are noticed. Lives are read from
 * the player's health, which starts at three and refuses hits for 45 frames after an accepted one.
 */
#include "platform/preferences.hpp"
#include "player/player_follower.hpp"
#include "player/player_scene.hpp"
#include "progress/progress_keys.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr int kFollowerLayer = 16;
constexpr Vec2 kFollowerSize{1.0f, 1.2f};
constexpr int kInvincibilityFrames = 45; // 0.75 s
// Inside the follower's box but clear of the player's own.
constexpr Vec2 kTouching{0.55f, 0.5f};
constexpr Vec2 kAway{5.0f, 0.5f};

class PlayerFollowerTest : public test::PlayerSceneTest {
protected:
    GameObject* follower = nullptr;

    void SetUp() override {
        PlaySceneTest::SetUp();
        World::BuildScope build(world);
        follower = &world.createObject("Player follower");
        follower->setLayer(kFollowerLayer);
        auto& box = follower->addComponent<BoxCollider2D>();
        box.isTrigger = true;
        box.size = kFollowerSize;
        box.offset = kBoxOffset;
        follower->addComponent<PlayerFollower>();
    }

    // A body of this layer that neither falls nor pushes the player.
    GameObject& addBody(int layer, Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Body");
        o.setLayer(layer);
        o.transform().setPosition(at);
        RigidbodySettings settings;
        settings.gravityScale = 0.0f;
        o.addComponent<Rigidbody2D>(settings);
        // At kTouching this box spans x from 0.45 to 0.65, so it overlaps the follower's box by a
        // narrow strip.
        o.addComponent<BoxCollider2D>().size = {0.2f, 0.2f};
        return o;
    }

    int lives() const { return player.health->lives(); }
};

TEST_F(PlayerFollowerTest, FollowsThePlayerEachFrame) {
    addPlayer();
    EXPECT_EQ(follower->transform().position(), player.object->transform().position());
    player.object->transform().setPosition({3.0f, 2.0f});
    frames(1);
    EXPECT_EQ(follower->transform().position(), player.object->transform().position());
}

TEST_F(PlayerFollowerTest, OnlyTheEnemyLayerHurts) {
    addPlayer();
    EXPECT_EQ(lives(), 3) << "the player's own box is inside the follower";
    for (int layer : {kContainerLayer, kPumpLayer, kPickupLayer, 0}) {
        SCOPED_TRACE(layer);
        // The removal comes 0.1 s later, about six frames, so the body is still there for the one
        // frame under test.
        world.destroy(addBody(layer, kTouching), 0.1f);
        frames(1);
        EXPECT_EQ(lives(), 3);
    }
    addBody(kEnemyLayer, kTouching);
    frames(1);
    EXPECT_EQ(lives(), 2);
}

TEST_F(PlayerFollowerTest, AnEnemyStayingInContactHurtsOnce) {
    addPlayer();
    addBody(kEnemyLayer, kTouching);
    // Three invincibility spans, 135 frames: a contact that hurt by lasting, and not just on
    // entry, would cost further lives.
    frames(3 * kInvincibilityFrames);
    EXPECT_EQ(lives(), 2);
}

TEST_F(PlayerFollowerTest, ReEnteringAfterTheInvincibilityHurtsAgain) {
    addPlayer();
    GameObject& enemy = addBody(kEnemyLayer, kTouching);
    frames(1);
    ASSERT_EQ(lives(), 2);
    // A touch during the invincibility leaves no mark.
    enemy.transform().setPosition(kAway);
    // The frames away let the contact end, so the next touch is a new entry, still well inside the
    // 45 frames.
    frames(2);
    enemy.transform().setPosition(kTouching);
    frames(1);
    EXPECT_EQ(lives(), 2);
    enemy.transform().setPosition(kAway);
    frames(kInvincibilityFrames);
    enemy.transform().setPosition(kTouching);
    frames(1);
    EXPECT_EQ(lives(), 1);
}

} // namespace
} // namespace sky
