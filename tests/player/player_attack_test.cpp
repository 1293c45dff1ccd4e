/*
 * Plays the player's blade strike and potion throw frame by frame and checks their timing, reach,
 * poses and cool-downs. A case adds a player, triggers an attack through a button or a click
 * method, steps frames, and then compares frame numbers in the event log with the frame of the
 * press. The helpers all work on the player added last, so one has to be added before they are
 * used. Events stay in the log when a player is replaced, so cases with several rows use new enemy
 * kinds or count from an earlier total.
 */
#include "platform/preferences.hpp"
#include "progress/progress_keys.hpp"
#include "support/attack_scene.hpp"
#include "support/test_player.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

constexpr float kSpeed = 7.0f;
constexpr float kJumpForce = 11.0f;
constexpr float kDoubleJumpDelay = 0.2f;
constexpr float kRayLength = 0.2f;
constexpr float kAttackOffset = 0.7f;
constexpr float kAttackRange = 0.6f;
constexpr float kMeleeDelay = 0.35f;
constexpr Vec2 kThrowForce{6.0f, 4.5f};
// Time for a new player to start and come to rest on the floor, or to be falling if placed in the
// air.
constexpr int kSettleFrames = 10;
// In front of the player (attack point 0.7 ahead, radius 0.6), and just out of reach.
constexpr float kInReach = 1.2f;
constexpr float kOutOfReach = 2.0f;

// The strike lands 0.1 s after the press, the ground strike roots the player 0.2 s and the
// melee cool-down is 0.35 s: 6, 12 and 21 frames, each ending in the routine phase of that frame.
constexpr int kStrikeFrames = 6;
constexpr int kFreezeFrames = 12;
constexpr int kMeleeCoolDownFrames = 21;
// The throw pose lasts 0.2 s, which is 12 frames at 60 a second.
constexpr int kThrowPoseFrames = 12;

// A player standing at the origin on the floor, with potions, on a scene with enemies and boxes.
class PlayerAttackTest : public test::AttackSceneTest {
protected:
    // Set by addPlayer and dereferenced unchecked by the helpers below. After removePlayer it is
    // stale until the next addPlayer.
    PlayerMovement* player = nullptr;

    PlayerMovement& addPlayer(Vec2 at = {0.0f, 0.0f}, int potions = 3, bool android = false) {
        // Stays open until the return, so it spans the adding of the components and all the fields
        // set on them.
        World::BuildScope build(world);
        GameObject& o = test::playerObject(world, at);
        o.addComponent<PlayerPotion>().totalPotion = potions;
        auto& movement = o.addComponent<PlayerMovement>();
        movement.Android = android;
        movement.PlayerSpeed = kSpeed;
        movement.JumpForce = kJumpForce;
        movement.doubleJumpDelay = kDoubleJumpDelay;
        // A mask with one bit set for the floor's layer: layer 3, for example, would give 8.
        movement.ground = 1u << kGroundLayer;
        movement.raycastLength = kRayLength;
        movement.attackOffset = kAttackOffset;
        movement.attackRange = kAttackRange;
        movement.meleeAttackDelay = kMeleeDelay;
        movement.ThrowForce = kThrowForce;
        movement.enemyLayer = kEnemyMask;
        movement.dropLayer = kDropMask;
        movement.potion = potionTemplate();
        player = &movement;
        return movement;
    }
    void standOnFloor(bool android = false) {
        addPlayer({0.0f, 0.0f}, 3, android);
        frames(kSettleFrames);
    }
    // Table rows each play with a fresh player.
    void removePlayer() {
        world.destroy(player->gameObject());
        // Removal is carried out during a frame, so the old player is gone before the next one is
        // added.
        frames(1);
    }

    std::int64_t frame() const { return world.time().frameCount; }
    void hold(const char* key, bool down = true) { world.input().setKey(key, down); }
    // Presses and lets go of a button; returns the frame that reads the release.
    std::int64_t release(const char* button) {
        world.input().setButton(button, true);
        // A frame has to see the button down before it is let go; setting true and false with no
        // frame between would leave no press to notice.
        frames(1);
        world.input().setButton(button, false);
        frames(1);
        return frame();
    }

    // Gives frame numbers in log order, so the difference of two neighbours is the time between
    // two events. A negative index takes every event of that name; otherwise only those whose
    // "index" matches, such as one enemy kind.
    std::vector<std::int64_t> framesOf(std::string_view event, int index = -1) const {
        std::vector<std::int64_t> found;
        for (const nlohmann::json& e : events(event)) {
            if (index < 0 || e["index"] == index) {
                found.push_back(e["frame"].get<std::int64_t>());
            }
        }
        return found;
    }
    PotionScript* newestPotion() const {
        const std::vector<PotionScript*> all = world.componentsOf<PotionScript>();
        return all.empty() ? nullptr : all.back();
    }

    Animator& animator() const { return *player->getComponent<Animator>(); }
    Rigidbody2D& body() const { return *player->getComponent<Rigidbody2D>(); }
    PlayerPotion& stock() const { return *player->getComponent<PlayerPotion>(); }
    Vec2 position() const { return player->transform().position(); }
    bool cuePlaying(ClipId cue) const {
        // The clip alone does not tell whether the source is sounding, so both are checked.
        const AudioSource& source = sourceOf(*playerSounds);
        return source.isPlaying() && source.clip == cue;
    }
};

TEST_F(PlayerAttackTest, TheGroundStrikeRootsTheRunAFifthOfASecondAndHitsATenthAfterThePress) {
    standOnFloor();
    addEnemy({kInReach, kEnemyY}, 4, 1);
    addEnemy({-kInReach, kEnemyY}, 5);
    addEnemy({kOutOfReach, kEnemyY}, 6);
    world.input().setButton("Fire1", true);
    frames(1);
    world.input().setButton("Fire1", false);
    // The run key goes down in the same frame as the release that strikes, so the zero velocity
    // below shows the root taking hold at once.
    hold("right");
    frames(1);
    const std::int64_t pressed = frame();
    EXPECT_TRUE(cuePlaying(playerSounds->attackClips[0]));
    EXPECT_TRUE(animator().GetTrigger("Melee attack"));
    EXPECT_FLOAT_EQ(body().velocity().x, 0.0f);
    for (int i = 1; i <= kFreezeFrames; ++i) {
        frames(1);
        ASSERT_FLOAT_EQ(body().velocity().x, 0.0f) << "frame " << i << " of the freeze";
    }
    // Frames 1 to 12 after the press were held still; the 13th is the first to run at full speed.
    frames(1);
    EXPECT_FLOAT_EQ(body().velocity().x, kSpeed);

    EXPECT_EQ(framesOf("enemy_hurt", 4), std::vector<std::int64_t>{pressed + kStrikeFrames});
    EXPECT_EQ(framesOf("enemy_killed", 4).size(), 1u);
    EXPECT_EQ(prefs.GetInt(progress::enemyKey(4)), 1);
    EXPECT_EQ(hurts(5), 0u) << "behind the player";
    EXPECT_EQ(hurts(6), 0u) << "out of reach";
}

TEST_F(PlayerAttackTest, ASecondStrikeIsRefusedUntilTheCoolDownHasPassed) {
    standOnFloor();
    addEnemy({kInReach, kEnemyY}, 1);
    player->MeleeAttackClick();
    const std::int64_t first = frame();
    // Clicking on each frame finds the earliest moment a strike is accepted. The 42 frames leave
    // room for the second hit, due 21 + 6 = 27 frames after the first click.
    for (int i = 0; i < 2 * kMeleeCoolDownFrames; ++i) {
        frames(1);
        player->MeleeAttackClick();
    }
    // The enemy's own hit window (0.2 s) is shorter: every strike that started shows.
    const std::vector<std::int64_t> hits = framesOf("enemy_hurt", 1);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0], first + kStrikeFrames);
    EXPECT_EQ(hits[1], first + kMeleeCoolDownFrames + kStrikeFrames);
}

TEST_F(PlayerAttackTest, TheStrikeFacesTheWayThePlayerFacesWhenItLands) {
    struct Row {
        int turnAfter; // frames after the press at which the player looks left; 0: never
        bool hitsLeft;
    };
    int kind = 0;
    // The strike lands 6 frames after the press. Never turning hits the right, turning at frame 3
    // hits the left, and turning at frame 8 comes too late to matter.
    for (const Row row : {Row{0, false}, Row{3, true}, Row{kStrikeFrames + 2, false}}) {
        SCOPED_TRACE(row.turnAfter);
        standOnFloor();
        // New kinds for each row, because hurts() counts by kind in a log that still holds the
        // earlier rows.
        const int right = ++kind;
        const int left = ++kind;
        EnemyHealth& r = addEnemy({kInReach, kEnemyY}, right);
        EnemyHealth& l = addEnemy({-kInReach, kEnemyY}, left);
        const std::int64_t pressed = release("Fire1");
        if (row.turnAfter > 0) {
            // Waits one frame less than turnAfter, so that the frame reading the key is exactly
            // that many after the press.
            frames(row.turnAfter - 1);
            hold("left");
            frames(1);
            hold("left", false);
        }
        // Goes on to 9 frames after the press, past both the hit and the latest turn, so that each
        // row is judged at the same moment.
        while (frame() < pressed + kStrikeFrames + 3) {
            frames(1);
        }
        EXPECT_EQ(hurts(left), row.hitsLeft ? 1u : 0u);
        EXPECT_EQ(hurts(right), row.hitsLeft ? 0u : 1u);
        // The root lasts 12 frames, longer than either turn takes to come, so holding left changes
        // the facing without moving the player.
        EXPECT_FLOAT_EQ(position().x, 0.0f) << "rooted while turning";
        world.destroy(r.gameObject());
        world.destroy(l.gameObject());
        removePlayer();
    }
}

TEST_F(PlayerAttackTest, TheStrikeLandsWhereThePlayerIsAtTheHitNotAtThePress) {
    constexpr float kElsewhere = 10.0f;
    standOnFloor();
    addEnemy({kInReach, kEnemyY}, 1);
    addEnemy({kElsewhere + kInReach, kEnemyY}, 2);
    player->MeleeAttackClick();
    frames(2);
    // Moved 2 frames after the press, 4 before the hit, so only an attack point worked out at the
    // hit can reach the second enemy.
    player->transform().setPosition({kElsewhere, 0.0f});
    frames(kStrikeFrames);
    EXPECT_EQ(hurts(1), 0u);
    EXPECT_EQ(hurts(2), 1u);
}

TEST_F(PlayerAttackTest, AnAirStrikeHoldsTheJumpAndFallPosesUntilItsCoolDownEnds) {
    // Long enough for the double jump, the fall and the landing all to happen within one
    // cool-down.
    constexpr float kLongDelay = 2.0f;
    constexpr int kAirCoolDownFrames = 135; // 2.0 + 0.25 s
    constexpr int kLeaveGroundFrames = 3;
    constexpr int kDoubleJumpFrames = 12;
    standOnFloor();
    player->meleeAttackDelay = kLongDelay;
    player->JumpClick();
    // Lets the player get clear of the floor, so that the click counts as an air strike.
    frames(kLeaveGroundFrames);
    player->MeleeAttackClick();
    const std::int64_t pressed = frame();
    EXPECT_TRUE(animator().GetTrigger("Jump melee attack"));
    EXPECT_FALSE(animator().GetTrigger("Melee attack"));
    // The strike drops the jump pose although the player is still rising.
    EXPECT_FALSE(animator().GetBool("isJumping"));
    frames(kDoubleJumpFrames);
    player->JumpClick();
    ASSERT_TRUE(animator().GetBool("isJumping")) << "the double jump sets its pose";

    bool fell = false;
    // Through all 135 frames a downward velocity must not bring up the fall pose, as it otherwise
    // would.
    while (frame() < pressed + kAirCoolDownFrames) {
        frames(1);
        if (body().velocity().y < 0.0f) {
            fell = true;
            ASSERT_FALSE(animator().GetBool("isFalling")) << "frame " << frame() - pressed;
        }
    }
    ASSERT_TRUE(fell);
    ASSERT_NEAR(position().y, 0.0f, 0.05f) << "landed within the cool-down";
    EXPECT_TRUE(animator().GetBool("isJumping")) << "the landing leaves the pose alone";
    // On the first frame after the cool-down the poses follow the movement again, and a player on
    // the floor loses the jump pose.
    frames(1);
    EXPECT_FALSE(animator().GetBool("isJumping"));
}

TEST_F(PlayerAttackTest, AnAirStrikeKeepsTheRunAndCoolsDownAQuarterOfASecondLonger) {
    // The extra quarter second is 15 frames, making 21 + 15 = 36 between air strikes.
    constexpr int kAirCoolDownFrames = kMeleeCoolDownFrames + 15;
    // The start is high because the player must stay in the air for the 10 settling frames and the
    // 72 of the loop; on the floor a strike would stop the run.
    addPlayer({0.0f, 30.0f}, 3, true);
    frames(kSettleFrames);
    player->OnRunClick(1);
    EnemyHealth& enemy = addEnemy({0.0f, 0.0f}, 1);
    const std::int64_t first = frame();
    while (frame() < first + 2 * kAirCoolDownFrames) {
        // The enemy keeps in front of the falling player.
        enemy.transform().setPosition(position() + Vec2{kInReach, kEnemyY});
        player->MeleeAttackClick();
        frames(1);
        ASSERT_FLOAT_EQ(body().velocity().x, kSpeed);
    }
    const std::vector<std::int64_t> hits = framesOf("enemy_hurt", 1);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0], first + kStrikeFrames);
    EXPECT_EQ(hits[1] - hits[0], kAirCoolDownFrames);
    EXPECT_FALSE(animator().GetTrigger("Melee attack"));
}

TEST_F(PlayerAttackTest, APumpOnlyPlaysItsAnimationWhileABoxBreaks) {
    standOnFloor();
    GameObject& pump = addPump({kInReach, 0.5f});
    // In the same place as the pump, so one strike meets both and the different outcomes come from
    // what they are.
    GameObject& box = addBox({kInReach, 0.5f});
    GameObject& far = addBox({-kInReach, 0.5f}, "Far box");
    frames(1);
    release("Fire1");
    frames(kStrikeFrames + 1);
    EXPECT_TRUE(pump.getComponent<Animator>()->GetTrigger("Pump"));
    EXPECT_FALSE(broken(pump));
    EXPECT_TRUE(broken(box));
    EXPECT_FALSE(broken(far));
    EXPECT_EQ(events("container_broken").size(), 1u);

    // Waits out the cool-down so that the second strike is accepted. The count then stays at 1
    // because the box is already broken, not because the strike was refused.
    frames(kMeleeCoolDownFrames);
    release("Fire1");
    frames(kStrikeFrames + 1);
    EXPECT_EQ(events("container_broken").size(), 1u) << "a broken box is out of reach";
}

TEST_F(PlayerAttackTest, AThrowSpendsAPotionAndHoldsTheFallPoseAFifthOfASecond) {
    // High above the floor, so that the fall pose is already showing and the throw has something
    // to interrupt.
    addPlayer({0.0f, 30.0f});
    frames(kSettleFrames);
    ASSERT_TRUE(animator().GetBool("isFalling"));
    const std::int64_t thrown = release("Fire2");
    EXPECT_EQ(stock().totalPotion, 2);
    EXPECT_EQ(events("potion_thrown").size(), 1u);
    EXPECT_TRUE(cuePlaying(playerSounds->throwPotionClip));
    EXPECT_TRUE(animator().GetTrigger("Player throw attack"));
    ASSERT_NE(newestPotion(), nullptr);
    EXPECT_EQ(newestPotion()->gameObject().name(), "Potion(Clone)");
    EXPECT_FALSE(animator().GetBool("isFalling"));
    while (frame() < thrown + kThrowPoseFrames) {
        frames(1);
        ASSERT_FALSE(animator().GetBool("isFalling")) << "frame " << frame() - thrown;
    }
    // The pose was held for 12 frames; on the 13th the still falling player shows the fall again.
    frames(1);
    EXPECT_TRUE(animator().GetBool("isFalling"));
}

TEST_F(PlayerAttackTest, WithNoPotionLeftTheThrowDoesNothingAtAll) {
    addPlayer({0.0f, 0.0f}, 0);
    frames(kSettleFrames);
    release("Fire2");
    player->ThrowPotionClick();
    frames(1);
    EXPECT_TRUE(events("potion_thrown").empty());
    EXPECT_EQ(newestPotion(), nullptr);
    EXPECT_FALSE(sourceOf(*playerSounds).isPlaying());
    EXPECT_FALSE(animator().GetTrigger("Player throw attack"));
    EXPECT_EQ(stock().totalPotion, 0);

    // Refilled by hand and thrown at once: if the empty attempts had started a cool-down, this
    // throw would be refused.
    stock().totalPotion = 1;
    player->ThrowPotionClick();
    EXPECT_EQ(events("potion_thrown").size(), 1u) << "no cool-down was started";
    EXPECT_EQ(stock().totalPotion, 0);
}

TEST_F(PlayerAttackTest, TheThrowRateSetsWhenTheNextThrowIsAllowed) {
    struct Row {
        float rate;
        int framesApart;
    };
    // Below the 0.2 s pose the cool-down still ends a frame after it.
    for (const Row row : {Row{0.6f, 36}, Row{0.3f, 18}, Row{0.1f, kThrowPoseFrames + 1}}) {
        SCOPED_TRACE(row.rate);
        // Stored before standOnFloor makes the row's player, so that player starts with this rate.
        prefs.SetFloat(progress::kThrowPotionRate, row.rate);
        standOnFloor();
        // Earlier rows' throws stay in the log, so this row's first throw is at index `before`.
        const std::size_t before = events("potion_thrown").size();
        for (int i = 0; i < 50; ++i) {
            player->ThrowPotionClick();
            frames(1);
        }
        const std::vector<std::int64_t> all = framesOf("potion_thrown");
        ASSERT_GE(all.size(), before + 2);
        // 0.6 s gives 36 frames and 0.3 s gives 18. At 0.1 s the rate alone would give 6, but the
        // 12-frame pose sets the limit and the gap is 13.
        EXPECT_EQ(all[before + 1] - all[before], row.framesApart);
        removePlayer();
    }
}

TEST_F(PlayerAttackTest, Card10ThrowsFurtherAtTheSameHeight) {
    struct Row {
        int card;
        float forward;
    };
    // Without the card the forward speed is 6.0; with it, 6.0 + 3.5 = 9.5.
    for (const Row row : {Row{0, kThrowForce.x}, Row{1, kThrowForce.x + 3.5f}}) {
        SCOPED_TRACE(row.card);
        prefs.SetInt(progress::cardKey(10), row.card);
        standOnFloor();
        player->ThrowPotionClick();
        ASSERT_NE(newestPotion(), nullptr);
        // Read before another frame runs, so this is the launch velocity, not yet changed by
        // gravity.
        const Rigidbody2D& flask = *newestPotion()->getComponent<Rigidbody2D>();
        EXPECT_FLOAT_EQ(flask.velocity().x, row.forward);
        EXPECT_FLOAT_EQ(flask.velocity().y, kThrowForce.y);
        EXPECT_FLOAT_EQ(player->ThrowForce.y, kThrowForce.y);
        removePlayer();
    }
}

TEST_F(PlayerAttackTest, APotionThrownLeftMirrorsOneThrownRight) {
    constexpr int kFlightFrames = 30;
    constexpr int kBetweenThrows = 90;
    standOnFloor(true);
    const auto flight = [this] {
        player->ThrowPotionClick();
        // The flask may burst and be removed during the flight, so it is looked up again by id
        // instead of being kept as a pointer.
        const GameObject::Id flask = newestPotion()->gameObject().id();
        const Vec2 from = world.object(flask)->transform().position();
        frames(kFlightFrames);
        const GameObject* still = world.object(flask);
        EXPECT_NE(still, nullptr) << "burst before its flight was over";
        // EXPECT_NE does not stop the test, so a missing flask returns a zero offset instead of
        // being dereferenced.
        return still ? still->transform().position() - from : Vec2{};
    };
    const Vec2 right = flight();
    frames(kBetweenThrows);
    // One frame of running left turns the player round, and the next lets it stop, so the second
    // flask starts without a run behind it. The small shift does not matter, since each flight is
    // measured from its own start.
    player->OnRunClick(-1);
    frames(1);
    player->OffRunClick();
    frames(1);
    const Vec2 left = flight();
    EXPECT_GT(right.x, 1.0f);
    EXPECT_NEAR(left.x, -right.x, 1e-4f);
    EXPECT_NEAR(left.y, right.y, 1e-4f);
    EXPECT_EQ(events("potion_thrown").size(), 2u);
}

TEST_F(PlayerAttackTest, StopCommandsBlocksTheTouchAttacks) {
    standOnFloor(true);
    addEnemy({kInReach, kEnemyY}, 1);
    player->stopCommands = true;
    player->MeleeAttackClick();
    player->ThrowPotionClick();
    // Runs past the frame on which a strike would land, so finding no hit means the click was
    // refused and not just still pending.
    frames(kStrikeFrames + 1);
    EXPECT_EQ(hurts(1), 0u);
    EXPECT_TRUE(events("potion_thrown").empty());
    player->stopCommands = false;
    // Both attacks work straight away here, which also shows that the blocked clicks started no
    // cool-down.
    player->MeleeAttackClick();
    player->ThrowPotionClick();
    frames(kStrikeFrames + 1);
    EXPECT_EQ(hurts(1), 1u) << "touch attacks work on touch builds";
    EXPECT_EQ(events("potion_thrown").size(), 1u);
}

} // namespace
} // namespace sky
