/*
 * Drives the player's movement component through whole frames, with keys and touch calls, and
 * checks speed, gravity scale, animation flags and logged jumps. The usual test lays a floor and a
 * player, lets them settle, then sets keys and runs frames, because keys are read as a frame runs
 * while JumpClick acts at once. Jumps and wins are counted from the events that SetUp has the
 * world keep in memory; these pile up over table rows, so a row filters them by frame. The second
 * fixture adds a camera, a level manager and an end area to check how a level is won.
 */
#include "level/camera_script.hpp"
#include "level/game_manager.hpp"
#include "level/sound_manager.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/camera.hpp"
#include "platform/preferences.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/run_command.hpp"
#include "support/test_player.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr int kGroundLayer = 6;
constexpr float kSpeed = 7.0f;
constexpr float kJumpForce = 11.0f;
constexpr float kDoubleJumpDelay = 0.2f;
// The routine that allows the double jump wakes after the updates of the frame that reaches
// the delay, so the first frame whose input can use it is the one after.
constexpr int kFirstDoubleJumpFrame = 13;
constexpr float kRayLength = 0.2f;
constexpr float kFloorTop = 0.0f;
constexpr float kFloorThickness = 1.0f;
constexpr float kMaxFallSpeed = 13.0f;
constexpr int kSettleFrames = 10;

struct Jump {
    std::int64_t frame;
    bool second;
};

// A player standing on a floor of the ground layer that spans x from floorLeft to floorRight;
// the player's object sits at its feet, where the ground ray starts.
class PlayerMovementTest : public ::testing::Test {
protected:
    static constexpr float kFloorLeft = -20.0f;
    static constexpr float kFloorRight = 20.0f;

    test::TempFolder folder;
    Preferences prefs{folder.path()};
    World world{WorldServices{&prefs}};
    PlayerMovement* player = nullptr;

    void SetUp() override {
        world.events().keepInMemory(true);
        prefs.SetInt(progress::kSound, 0);
        addCuePlayer();
    }

    void addCuePlayer() {
        GameObject& o = world.createObject("Player sounds");
        o.setTag(tags::kPlayerSounds);
        o.addComponent<SoundManager>();
    }
    void addFloor(float left, float right) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Floor");
        o.setLayer(kGroundLayer);
        // The centre lies half a thickness below the top, at y = -0.5, so the surface is at 0. For
        // a floor from -20 to 1 the centre is at x = -9.5 and the width is 21.
        o.transform().setPosition({(left + right) / 2.0f, kFloorTop - kFloorThickness / 2.0f});
        o.addComponent<BoxCollider2D>().size = {right - left, kFloorThickness};
    }
    PlayerMovement& addPlayer(Vec2 at, bool android = false) {
        World::BuildScope build(world);
        auto& movement = test::playerObject(world, at).addComponent<PlayerMovement>();
        movement.Android = android;
        movement.PlayerSpeed = kSpeed;
        movement.JumpForce = kJumpForce;
        movement.doubleJumpDelay = kDoubleJumpDelay;
        // A bit mask, not a layer number: layer 6 gives 64.
        movement.ground = 1u << kGroundLayer;
        movement.raycastLength = kRayLength;
        player = &movement;
        return movement;
    }
    // The usual start: on a wide floor, settled.
    void standOnFloor(bool android = false) {
        // A later call in a table keeps the floor already there, so only the player is new.
        if (!world.find("Floor")) {
            addFloor(kFloorLeft, kFloorRight);
        }
        addPlayer({0.0f, kFloorTop}, android);
        frames(kSettleFrames);
    }
    // Table rows each play with a fresh player.
    void removePlayer() {
        // The frame lets the destruction take effect before a new player comes in. Until addPlayer
        // runs again, the player pointer refers to a destroyed component and must not be used.
        world.destroy(player->gameObject());
        frames(1);
    }

    // As the runtime does: keys set between frames are what the next frame reads.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(kFrame);
            world.input().beginFrame();
        }
    }
    void hold(const char* key, bool down = true) { world.input().setKey(key, down); }
    // A fresh press of space for the coming frame.
    void tapSpace() {
        // Space stays down after a tap, so it is let go first; a key already held would not count
        // as pressed anew.
        hold("space", false);
        hold("space");
        frames(1);
    }

    // The bound is inclusive and is compared with the frame in the event, which lets a table row
    // leave out the jumps of earlier rows.
    std::vector<Jump> jumps(std::int64_t sinceFrame = 0) {
        std::vector<Jump> found;
        for (const auto& e : world.events().kept()) {
            if (e["event"] == "jump" && e["frame"].get<std::int64_t>() >= sinceFrame) {
                found.push_back({e["frame"].get<std::int64_t>(), e["double"].get<bool>()});
            }
        }
        return found;
    }
    std::size_t wins() {
        std::size_t n = 0;
        for (const auto& e : world.events().kept()) {
            n += e["event"] == "win" ? 1 : 0;
        }
        return n;
    }
    Rigidbody2D& body() const { return *player->getComponent<Rigidbody2D>(); }
    Animator& animator() const { return *player->getComponent<Animator>(); }
    SpriteRenderer& sprite() const { return *player->getComponent<SpriteRenderer>(); }
    Vec2 position() const { return player->transform().position(); }
    std::int64_t frame() const { return world.time().frameCount; }
};

TEST_F(PlayerMovementTest, AFirstJumpFromTheGroundSetsTheJumpSpeed) {
    standOnFloor();
    tapSpace();
    ASSERT_EQ(jumps().size(), 1u);
    EXPECT_FALSE(jumps()[0].second);
    EXPECT_FLOAT_EQ(body().velocity().y, kJumpForce);
    EXPECT_TRUE(animator().GetBool("isJumping"));
    EXPECT_FALSE(animator().GetBool("isFalling"));
    frames(20);
    EXPECT_GT(position().y, 1.0f);
}

TEST_F(PlayerMovementTest, TheDoubleJumpWaitsForTheDelayAndAnEarlierPressIsNotKept) {
    standOnFloor();
    tapSpace();
    const std::int64_t first = frame();
    // The taps fall on frames 1 to 12 after the first jump, each a new press and each still too
    // early.
    while (frame() < first + kFirstDoubleJumpFrame - 1) {
        tapSpace();
    }
    ASSERT_EQ(jumps().size(), 1u) << "presses before the delay do nothing";
    // These run to frame 15, past the first frame that could double jump, so a stored press would
    // show up here.
    frames(3);
    EXPECT_EQ(jumps().size(), 1u) << "and none of them is remembered";
    tapSpace();
    ASSERT_EQ(jumps().size(), 2u);
    EXPECT_TRUE(jumps()[1].second);
    EXPECT_FLOAT_EQ(body().velocity().y, kJumpForce);
}

TEST_F(PlayerMovementTest, AfterTheDoubleJumpNothingJumpsUntilTheLanding) {
    standOnFloor();
    tapSpace();
    // Thirteen frames bring the player to where the double jump is allowed; JumpClick then logs it
    // at once, without another frame.
    frames(kFirstDoubleJumpFrame);
    player->JumpClick();
    ASSERT_EQ(jumps().size(), 2u);
    // Presses stop while a frame's fall could still bring the ground within the ray.
    while (position().y > kRayLength + kMaxFallSpeed * kFrame) {
        // Taps go on only above about 0.42: 0.2 of ray plus 13 / 60, about 0.22, of fall in one
        // frame. Lower down, a press could count as a first jump from the ground.
        tapSpace();
        player->JumpClick();
        ASSERT_LT(frame(), 1000) << "never came down";
    }
    EXPECT_EQ(jumps().size(), 2u);
    frames(kSettleFrames);
    tapSpace();
    ASSERT_EQ(jumps().size(), 3u);
    EXPECT_FALSE(jumps()[2].second) << "landed: a first jump again";
}

TEST_F(PlayerMovementTest, WalkingOffALedgeLeavesNoJump) {
    constexpr float kLedge = 1.0f;
    addFloor(kFloorLeft, kLedge);
    addPlayer({0.0f, kFloorTop});
    frames(kSettleFrames);
    hold("right");
    while (position().y > -1.0f) {
        frames(1);
        ASSERT_LT(frame(), 1000) << "never fell";
    }
    hold("right", false);
    // Half a second of presses, by key and by touch call, runs well past the 0.2 s delay, so a
    // late double jump would be caught as well as a first one.
    for (int i = 0; i < 30; ++i) {
        tapSpace();
        player->JumpClick();
    }
    EXPECT_TRUE(jumps().empty());
}

TEST_F(PlayerMovementTest, HoldingUpOrDownJumpsAtOnceAndDoubleJumpsByItself) {
    for (const char* key : {"up", "down", "w", "s"}) {
        SCOPED_TRACE(key);
        standOnFloor();
        // The frame about to run is the one that reads the key, so the first jump is due there.
        // The second is due 13 frames later with the key still down, and the 18 frames run below
        // cover both.
        const std::int64_t pressed = frame() + 1;
        hold(key);
        frames(kFirstDoubleJumpFrame + 5);
        hold(key, false);
        const std::vector<Jump> seen = jumps(pressed);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].frame, pressed);
        EXPECT_FALSE(seen[0].second);
        EXPECT_EQ(seen[1].frame, pressed + kFirstDoubleJumpFrame);
        EXPECT_TRUE(seen[1].second);
        removePlayer();
    }
}

TEST_F(PlayerMovementTest, TheFallIsCappedAt13EveryFrame) {
    addPlayer({0.0f, 500.0f});
    for (int i = 0; i < 180; ++i) {
        frames(1);
        ASSERT_GE(body().velocity().y, -kMaxFallSpeed) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(body().velocity().y, -kMaxFallSpeed);
    EXPECT_TRUE(animator().GetBool("isFalling"));
    EXPECT_FALSE(animator().GetBool("isJumping"));
}

TEST_F(PlayerMovementTest, AJumpFloatsForAFifthOfASecondThenRisesAndFallsUnderGravity) {
    constexpr int kFloatFrames = 9; // 0.15 s
    standOnFloor();
    tapSpace();
    frames(1);
    const float floatSpeed = body().velocity().y;
    EXPECT_GT(floatSpeed, kJumpForce - 1.0f) << "the jump frame's own step still had gravity";
    EXPECT_EQ(body().gravityScale(), 0.0f);
    for (int i = 2; i <= kFloatFrames; ++i) {
        frames(1);
        EXPECT_EQ(body().gravityScale(), 0.0f) << "float frame " << i;
    }
    // This tenth frame still moves without gravity and restores the scale only afterwards, which
    // is why the speed is unchanged while the scale already reads 3.
    frames(1);
    EXPECT_FLOAT_EQ(body().velocity().y, floatSpeed) << "no speed lost while floating";
    EXPECT_EQ(body().gravityScale(), 3.0f);
    bool fell = false;
    // Stops at the ray's length, since nearer the floor the ground can be detected and the fall
    // need no longer decide the scale.
    for (int i = 0; i < 120 && position().y > kRayLength; ++i) {
        frames(1);
        const bool falling = body().velocity().y < 0.0f;
        EXPECT_EQ(body().gravityScale(), falling ? 2.5f : 3.0f);
        fell = fell || falling;
    }
    // Makes sure the loop saw the fall too; otherwise only the rising scale would have been
    // checked.
    EXPECT_TRUE(fell);
}

TEST_F(PlayerMovementTest, TouchRunButtonsMoveOnlyTouchBuildsWhileTheTouchJumpAlwaysWorks) {
    struct Row {
        bool android;
        // Expected horizontal speeds, first with the run button held and then with the key held;
        // in each build one is 7 and the other 0.
        float runs;
        float keyboardRuns;
    };
    for (const Row row : {Row{false, 0.0f, kSpeed}, Row{true, kSpeed, 0.0f}}) {
        SCOPED_TRACE(row.android ? "touch build" : "keyboard build");
        standOnFloor(row.android);
        const std::int64_t since = frame();
        player->OnRunClick(1);
        frames(2);
        EXPECT_FLOAT_EQ(body().velocity().x, row.runs);
        EXPECT_EQ(animator().GetBool("isRunning"), row.runs != 0.0f);
        // Let go before the key is held, so the speed measured next comes from the keyboard alone.
        player->OffRunClick();
        hold("right");
        frames(2);
        EXPECT_FLOAT_EQ(body().velocity().x, row.keyboardRuns);
        hold("right", false);
        frames(1);
        player->JumpClick();
        EXPECT_EQ(jumps(since).size(), 1u);
        removePlayer();
    }
}

TEST_F(PlayerMovementTest, TheFacingFollowsTheLastDirectionAndStaysAtRest) {
    standOnFloor();
    hold("left");
    frames(2);
    EXPECT_TRUE(sprite().flipX);
    hold("left", false);
    frames(2);
    EXPECT_FLOAT_EQ(body().velocity().x, 0.0f) << "stops at once";
    EXPECT_TRUE(sprite().flipX) << "no direction keeps the facing";
    EXPECT_FALSE(animator().GetBool("isRunning"));
    hold("right");
    frames(1);
    EXPECT_FALSE(sprite().flipX);
}

TEST_F(PlayerMovementTest, StopCommandsIgnoresEveryInputAndKeepsTheDirection) {
    standOnFloor();
    hold("right");
    frames(2);
    // Set while running right, so that a kept direction can be seen: the right key is then
    // released and the left one held, yet the speed stays at 7.
    player->stopCommands = true;
    hold("right", false);
    hold("left");
    player->OnRunClick(-1);
    player->OffRunClick();
    player->JumpClick();
    tapSpace();
    frames(5);
    EXPECT_FLOAT_EQ(body().velocity().x, kSpeed);
    EXPECT_FALSE(sprite().flipX);
    EXPECT_TRUE(jumps().empty());
    EXPECT_TRUE(animator().GetBool("isRunning")) << "the animation keeps its parameters";
}

// A level manager with one empty level, a main camera that follows, and an end area ahead.
class PlayerMovementLevelEndTest : public PlayerMovementTest {
protected:
    static constexpr float kEndX = 3.0f;
    CameraScript* follow = nullptr;

    // Builds the camera, manager and end area before the player, and ends with the player settled
    // at x = 0, so a test only has to hold a key.
    void SetUp() override {
        PlayerMovementTest::SetUp();
        GameObject& camera = world.createObject("Main Camera");
        camera.setTag(Camera::kMainTag);
        camera.addComponent<Camera>();
        follow = &camera.addComponent<CameraScript>();
        GameObject& manager = world.createObject("Manager");
        manager.setTag(tags::kManager);
        manager.addComponent<GameManager>().levels = {makeTemplate("Level", nullptr)};
        addEndArea();
        standOnFloor();
    }
    void addEndArea() {
        World::BuildScope build(world);
        GameObject& end = world.createObject("End");
        end.setTag("End game");
        end.transform().setPosition({kEndX, 1.0f});
        auto& area = end.addComponent<BoxCollider2D>();
        // Spans x from 2.75 to 3.25 and y from -0.5 to 2.5, so a player running along the floor
        // has to pass through it; being a trigger, it does not block the way.
        area.size = {0.5f, 3.0f};
        area.isTrigger = true;
    }
};

TEST_F(PlayerMovementLevelEndTest, TheEndAreaWinsOnceAndSendsThePlayerRunningRight) {
    constexpr int kCoins = 5;
    prefs.SetInt(progress::kTempCoins, kCoins);
    hold("right");
    while (wins() == 0) {
        frames(1);
        ASSERT_LT(frame(), 200) << "never reached the end";
    }
    EXPECT_TRUE(player->stopCommands);
    EXPECT_FALSE(follow->follow);
    EXPECT_TRUE(animator().GetBool("isRunning"));
    EXPECT_FALSE(animator().GetBool("isJumping"));
    EXPECT_FALSE(animator().GetBool("isFalling"));
    EXPECT_EQ(prefs.GetInt(progress::kCoins), kCoins);

    hold("right", false);
    hold("left");
    tapSpace();
    // Fifteen frames at 7 units a second cover 1.75 units, enough to clear the area from its near
    // side.
    frames(15);
    EXPECT_FLOAT_EQ(body().velocity().x, kSpeed) << "runs right, input ignored";
    EXPECT_GT(position().x, kEndX + 0.5f) << "through the area";
    EXPECT_TRUE(jumps().empty());

    // Back before the area while game time still runs: the second pass wins nothing.
    prefs.SetInt(progress::kTempCoins, kCoins);
    // The unbanked coins were filled up again just before, so a second win would show in the coin
    // values as well as in the event count.
    player->transform().setPosition({0.0f, kFloorTop});
    frames(30);
    EXPECT_GT(position().x, kEndX + 0.5f);
    EXPECT_EQ(wins(), 1u);
    EXPECT_EQ(prefs.GetInt(progress::kCoins), kCoins);
    EXPECT_EQ(prefs.GetInt(progress::kTempCoins), kCoins);
}

} // namespace
} // namespace sky
