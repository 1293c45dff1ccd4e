/*
 * Lets flasks go in the attack scene and follows them from the burst to their removal, checking
 * who is hurt, what breaks and how long the flask stays. The fixture places a flask from the
 * shared template. The tests then step the world frame by frame and judge the result from the
 * recorded events and the state of the objects. Times are counted from the frame that untilBurst
 * returns, so a test calls it before anything else could burst the flask again.
 */
#include "support/attack_scene.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

// Frames after the burst's own until the potion is gone: with that one, 15 frames or 0.25 s.
constexpr int kRemovalFrames = 14;
constexpr Vec2 kThrow{6.0f, 4.5f};
// Out of everyone's way until a test moves it in.
constexpr Vec2 kAside{0.0f, -50.0f};

class PotionScriptTest : public test::AttackSceneTest {
protected:
    // A flask let go at `at`, thrown with `impulse`.
    GameObject& release(Vec2 at, Vec2 impulse = {}) {
        // The returned reference is good only while the flask exists. Tests that outlast it keep
        // its id and ask the world for that instead.
        GameObject& flask = world.instantiate(*potionTemplate(), at);
        flask.getComponent<Rigidbody2D>()->addForce(impulse, ForceMode::Impulse);
        return flask;
    }
    // A flask resting against the floor: it bursts in the coming frame.
    GameObject& onTheFloor(float x) { return release({x, kPotionRadius / 2.0f}); }

    std::int64_t frame() const { return world.time().frameCount; }
    // Runs frames until the first burst; returns its frame.
    std::int64_t untilBurst() {
        // This looks for any burst since the test began, so it waits for the first one only: once
        // a burst is recorded, a further call returns the current frame at once. The limit of 600
        // is on the world's frame count, not on the frames run here.
        while (events("potion_burst").empty()) {
            frames(1);
            if (frame() > 600) {
                // A non-fatal failure, because the fatal assertions of gtest cannot be used in a
                // function that returns a value. The test goes on with the frame reached.
                ADD_FAILURE() << "the potion never burst";
                break;
            }
        }
        return frame();
    }
    // The index is the number given to addEnemy as its second argument, so a test can tell the
    // hits on one enemy from those on the others.
    std::vector<nlohmann::json> hurtsOf(int index) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& e : events("enemy_hurt")) {
            if (e["index"] == index) {
                found.push_back(e);
            }
        }
        return found;
    }
};

TEST_F(PotionScriptTest, ItBurstsOnTheGroundWithNoEnemyNearFreezesAndIsGoneAQuarterLater) {
    GameObject& flask = release({0.0f, 2.0f}, {1.0f, 0.0f});
    const GameObject::Id id = flask.id();
    const std::int64_t burst = untilBurst();
    EXPECT_EQ(events("potion_burst").size(), 1u);
    EXPECT_TRUE(events("enemy_hurt").empty());
    EXPECT_TRUE(sourceOf(*potionSounds).isPlaying());
    EXPECT_TRUE(flask.getComponent<Animator>()->GetTrigger("Explode"));
    const Vec2 at = flask.transform().position();
    EXPECT_GT(at.x, 0.0f);
    // Runs up to 13 frames after the burst, the last at which the flask must still exist; the
    // single frame below is the 14th, when it must be gone.
    while (frame() < burst + kRemovalFrames - 1) {
        frames(1);
        ASSERT_NE(world.object(id), nullptr) << "frame " << frame() - burst;
        EXPECT_EQ(flask.transform().position().x, at.x) << "frozen";
        EXPECT_EQ(flask.transform().position().y, at.y) << "frozen";
    }
    frames(1);
    EXPECT_EQ(world.object(id), nullptr);
    EXPECT_EQ(events("potion_burst").size(), 1u) << "the floor entered once";
}

TEST_F(PotionScriptTest, ItFliesThroughThePlayerAndASignAndBurstsOnWhatLiesBeyond) {
    constexpr float kSignX = 2.0f;
    constexpr float kWallX = 4.0f;
    {
        World::BuildScope build(world);
        // The thrower's collider spans x from -0.4 to 0.4 and y from 0 to 1, so the flask starts
        // inside it at (0, 0.5).
        GameObject& thrower = world.createObject("Player");
        thrower.setTag("Player");
        thrower.setLayer(kPlayerLayer);
        thrower.transform().setPosition({0.0f, 0.0f});
        auto& body = thrower.addComponent<BoxCollider2D>();
        body.size = {0.8f, 1.0f};
        body.offset = {0.0f, 0.5f};
        GameObject& sign = world.createObject("Sign");
        sign.setTag("Sign");
        sign.transform().setPosition({kSignX, 1.5f});
        auto& board = sign.addComponent<BoxCollider2D>();
        board.size = {0.5f, 3.0f};
        board.isTrigger = true;
        GameObject& wall = world.createObject("Wall");
        wall.setLayer(kGroundLayer);
        // Half of the wall's width is added to its centre, which puts the near face at kWallX, 0.4
        // beyond the enemy's centre.
        wall.transform().setPosition({kWallX + 0.5f, 2.0f});
        wall.addComponent<BoxCollider2D>().size = {1.0f, 4.0f};
        addEnemy({kWallX - 0.4f, kEnemyY}, 3);
    }

    GameObject& flask = release({0.0f, 0.5f}, kThrow);
    untilBurst();
    EXPECT_EQ(events("potion_burst").size(), 1u);
    // The sign ends at x = 2.25, so a burst beyond 2.5 cannot have happened on it.
    EXPECT_GT(flask.transform().position().x, kSignX + 0.5f);
    EXPECT_EQ(hurtsOf(3).size(), 1u);
    EXPECT_EQ(hurtsOf(3)[0]["hp"], kEnemyHp - 1) << "a potion deals 1";
}

TEST_F(PotionScriptTest, WhateverEntersWithinAQuarterOfASecondMakesItBurstAgain) {
    constexpr float kAt = 10.0f;
    constexpr int kFirstEntry = 6;   // 0.1 s: the first enemy's hit window is still closed
    constexpr int kSecondEntry = 12; // 0.2 s: it has reopened
    addEnemy({kAt + 0.8f, kEnemyY}, 1);
    EnemyHealth& second = addEnemy(kAside, 2);
    EnemyHealth& third = addEnemy(kAside + Vec2{5.0f, 0.0f}, 3);
    EnemyHealth& late = addEnemy(kAside + Vec2{10.0f, 0.0f}, 4);
    frames(1);
    GameObject& flask = onTheFloor(kAt);
    const GameObject::Id id = flask.id();
    const Vec2 inside = flask.transform().position();
    const std::int64_t burst = untilBurst();
    ASSERT_EQ(hurtsOf(1).size(), 1u) << "in the blast at the burst";

    while (frame() < burst + kFirstEntry) {
        frames(1);
    }
    // Moved in after frame burst + 6, the enemy is met in the next step, at burst + 7.
    second.transform().setPosition(inside);
    frames(1);
    EXPECT_EQ(events("potion_burst").size(), 2u);
    EXPECT_EQ(hurtsOf(2).size(), 1u);
    EXPECT_EQ(hurtsOf(1).size(), 1u) << "the first enemy's own guard refuses it";

    while (frame() < burst + kSecondEntry) {
        frames(1);
    }
    // This entry is met at burst + 13, one frame before the flask goes. Enemy 1 was last hurt 13
    // frames ago and takes damage again; enemy 2 was hurt only 6 frames ago and is refused.
    third.transform().setPosition(inside);
    frames(1);
    EXPECT_EQ(events("potion_burst").size(), 3u);
    EXPECT_EQ(hurtsOf(3).size(), 1u);
    EXPECT_EQ(hurtsOf(1).size(), 2u) << "hit again once its window reopened";
    EXPECT_EQ(hurtsOf(2).size(), 1u);

    while (frame() < burst + kRemovalFrames) {
        frames(1);
    }
    ASSERT_EQ(world.object(id), nullptr) << "gone 0.25 s after the first burst";
    late.transform().setPosition(inside);
    frames(2);
    EXPECT_EQ(events("potion_burst").size(), 3u);
    EXPECT_TRUE(hurtsOf(4).empty());
    EXPECT_EQ(hurtsOf(1).size(), 2u);
}

TEST_F(PotionScriptTest, TheBlastBreaksBoxesAndPumpsAlikeWithinItsRange) {
    constexpr float kAt = -5.0f;
    // The box and the pump stand 1.2 to either side and must break; the far box at 2.0 must not,
    // so the reach is checked from both sides.
    GameObject& box = addBox({kAt + 1.2f, 0.5f});
    GameObject& pump = addPump({kAt - 1.2f, 0.5f});
    GameObject& far = addBox({kAt + 2.0f, 0.5f}, "Far box");
    frames(1);
    onTheFloor(kAt);
    untilBurst();
    frames(1);
    EXPECT_TRUE(broken(box));
    EXPECT_TRUE(broken(pump)) << "no pump exception for a potion";
    EXPECT_FALSE(pump.getComponent<Animator>()->GetTrigger("Pump"));
    EXPECT_FALSE(broken(far));
    EXPECT_EQ(events("container_broken").size(), 2u);
}

} // namespace
} // namespace sky
