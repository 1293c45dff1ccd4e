#include "enemies/stand_patrol_enemy_movement.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::controllerWith;
using test::framesFor;
using test::kPlayerBox;

constexpr float kFrame = GameTime::kFixedDeltaTime;
// Chosen so that reach lies exactly on a 3-4-5 triangle: 1.5, 2 and 2.5 are exact in floats.
constexpr float kDistance = 2.5f;
constexpr float kAttackDelay = 1.2f;
constexpr float kDamageDelay = 0.3f;
constexpr float kAttackRange = 0.5f;
constexpr float kAttackOffset = 1.0f;
constexpr float kYOffset = 0.4f;
constexpr float kFollowThrough = 0.55f;
// The attack points, from the guard, on each side.
constexpr Vec2 kRightPoint{kAttackOffset, -kYOffset};
constexpr Vec2 kLeftPoint{-kAttackOffset, -kYOffset};
constexpr const char* kAttack = "Attack";

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A wait of no time still ends only in the next frame.
int waitFrames(float seconds) {
    return std::max(1, framesFor(seconds));
}

// A guard at the origin with nothing under it, and a player box with its health that the cases
// put wherever they need, frame by frame. Every strike that lands costs a life.
class GuardScene : public test::EnemySceneTest {
protected:
    GameObject* guardObject = nullptr;
    StandPatrolEnemyMovement* guard = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;

    void SetUp() override {
        EnemySceneTest::SetUp();
        prefs.SetFloat(progress::kInvincibility, 0.0f);
    }

    void addGuard() {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Guard");
        o.setLayer(kEnemyLayer);
        sprite = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        anim->controller = controllerWith(kAttack);
        guard = &o.addComponent<StandPatrolEnemyMovement>();
        guard->distance = kDistance;
        guard->attackDelay = kAttackDelay;
        guard->damageDelay = kDamageDelay;
        guard->attackRange = kAttackRange;
        guard->attackOffset = kAttackOffset;
        guard->yOffset = kYOffset;
        guard->playerLayer = 1u << kPlayerLayer;
        guardObject = &o;
    }

    // A small box on the player's layer, away from the player's middle: what a circle there
    // finds hurts the player.
    void addReach(Vec2 offset) {
        auto& reach = player->addComponent<BoxCollider2D>();
        reach.size = {0.2f, 0.2f};
        reach.offset = offset;
        reach.refresh();
    }

    void guardAndPlayer(Vec2 playerAt) {
        addGuard();
        addPlayer(playerAt);
    }

    void putPlayer(Vec2 at) { player->transform().setPosition(at); }
    void frameWithPlayerAt(Vec2 at) {
        putPlayer(at);
        frames(1);
    }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    bool takeTrigger() {
        const bool fired = anim->GetTrigger(kAttack);
        if (fired) {
            anim->ResetTrigger(kAttack);
        }
        return fired;
    }
    int livesLost() const { return health->maxLives() - health->lives(); }
};

// ---------------------------------------------------------------- reach

struct ReachCase {
    const char* name;
    Vec2 player;
    bool attacks;
};

class GuardReachTest : public GuardScene, public ::testing::WithParamInterface<ReachCase> {};

// Reach is measured in x and y together, in the first frame, with no activity radius.
TEST_P(GuardReachTest, StartsAThrustInTheFirstFrameThePlayerIsAtMostItsReachAway) {
    const ReachCase& c = GetParam();
    guardAndPlayer(c.player);
    frames(1);
    EXPECT_EQ(takeTrigger(), c.attacks);
    if (!c.attacks) {
        seconds(3.0f);
        EXPECT_FALSE(takeTrigger());
        EXPECT_TRUE(events("enemy_attack").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, GuardReachTest,
    ::testing::Values(ReachCase{"exactlyAtReachAhead", {kDistance, 0.0f}, true},
                      ReachCase{"exactlyAtReachBehind", {-kDistance, 0.0f}, true},
                      ReachCase{"exactlyAtReachAslant", {-1.5f, 2.0f}, true},
                      ReachCase{"exactlyAtReachBelow", {0.0f, -kDistance}, true},
                      ReachCase{"justBeyondAhead", {kDistance + 0.01f, 0.0f}, false},
                      ReachCase{"justBeyondAslant", {1.5f, 2.01f}, false},
                      ReachCase{"standingOnIt", {0.0f, 0.0f}, true}),
    CaseName{});

// ---------------------------------------------------------------- facing

struct FacingCase {
    const char* name;
    Vec2 player;
    bool flipped;
};

class GuardFacingTest : public GuardScene, public ::testing::WithParamInterface<FacingCase> {};

// From another side each frame, near or far: the sprite is flipped exactly when the player is
// on its left.
TEST_P(GuardFacingTest, FacesThePlayerEveryFrameWhereverItIs) {
    const FacingCase& c = GetParam();
    guardAndPlayer({-c.player.x, c.player.y});
    frames(1);
    ASSERT_EQ(sprite->flipX, c.player.x > 0.0f) << "it did not face the player's first side";
    frameWithPlayerAt(c.player);
    EXPECT_EQ(sprite->flipX, c.flipped);
}

INSTANTIATE_TEST_SUITE_P(Sides, GuardFacingTest,
                         ::testing::Values(FacingCase{"right", {0.5f, 0.0f}, false},
                                           FacingCase{"left", {-0.5f, 0.0f}, true},
                                           FacingCase{"aboveAtItsX", {0.0f, 3.0f}, false},
                                           FacingCase{"belowAtItsX", {0.0f, -3.0f}, false},
                                           FacingCase{"farRight", {60.0f, 0.0f}, false},
                                           FacingCase{"farLeft", {-60.0f, 0.0f}, true}),
                         CaseName{});

TEST_F(GuardScene, KeepsTurningToAFarPlayerButNeverThrusts) {
    guardAndPlayer({-40.0f, 0.0f});
    for (int i = 0; i < 120; ++i) {
        const float side = i % 20 < 10 ? -1.0f : 1.0f;
        frameWithPlayerAt({40.0f * side, 3.0f});
        EXPECT_EQ(sprite->flipX, side < 0.0f) << "frame " << i;
    }
    EXPECT_FALSE(takeTrigger());
    EXPECT_TRUE(events("enemy_attack").empty());
    EXPECT_EQ(livesLost(), 0);
}

// ---------------------------------------------------------------- rhythm

struct RhythmCase {
    const char* name;
    float attackDelay;
    float damageDelay;
};

class GuardRhythmTest : public GuardScene, public ::testing::WithParamInterface<RhythmCase> {};

// The player stands on the attack point the whole time: each thrust lands its strike delay after
// its trigger, and the next trigger comes in the frame after the wait of attackDelay less the
// follow-through, counted from the strike.
TEST_P(GuardRhythmTest, ThrustsAtTheCycleCountedFromEachStrike) {
    const RhythmCase& c = GetParam();
    guardAndPlayer(kRightPoint);
    guard->attackDelay = c.attackDelay;
    guard->damageDelay = c.damageDelay;
    health->ExtraLife(); // four lives: three strikes leave the player alive
    constexpr int kAttacks = 3;
    std::vector<std::int64_t> wantTriggers{1};
    std::vector<std::int64_t> wantStrikes;
    for (int k = 0; k < kAttacks; ++k) {
        wantStrikes.push_back(wantTriggers.back() + waitFrames(c.damageDelay));
        if (k + 1 < kAttacks) {
            wantTriggers.push_back(wantStrikes.back() + waitFrames(c.attackDelay - kFollowThrough) +
                                   1);
        }
    }
    std::vector<std::int64_t> triggers;
    std::vector<std::int64_t> strikes;
    int lost = 0;
    while (frameNumber() < wantStrikes.back() + 1) {
        frames(1);
        if (takeTrigger()) {
            triggers.push_back(frameNumber());
        }
        if (livesLost() > lost) {
            strikes.push_back(frameNumber());
            lost = livesLost();
        }
    }
    triggers.resize(std::min<std::size_t>(triggers.size(), kAttacks));
    EXPECT_EQ(triggers, wantTriggers);
    EXPECT_EQ(strikes, wantStrikes);
    EXPECT_EQ(events("enemy_attack").size(), static_cast<std::size_t>(kAttacks));
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, GuardRhythmTest,
    ::testing::Values(RhythmCase{"waitAfterTheStrike", kAttackDelay, kDamageDelay},
                      RhythmCase{"noStrikeDelay", kAttackDelay, 0.0f},
                      // Ready again one frame after the strike.
                      RhythmCase{"cycleOfExactlyTheFollowThrough", kFollowThrough, kDamageDelay},
                      RhythmCase{"cycleBelowTheFollowThrough", 0.2f, kDamageDelay}),
    CaseName{});

// ---------------------------------------------------------------- where the strike lands

struct StrikeCase {
    const char* name;
    Vec2 player; // from the frame after the trigger to the strike
    Vec2 reach;  // a second box on the player's layer, offset from its middle
    bool hurt;
    bool flippedAtTheStrike;
};

class GuardStrikeTest : public GuardScene, public ::testing::WithParamInterface<StrikeCase> {};

// The thrust starts at a player on the right attack point; then the player moves. The circle is
// placed on the side the guard faces at the strike, below its middle.
TEST_P(GuardStrikeTest, LandsOnTheSideItFacesAtTheStrike) {
    const StrikeCase& c = GetParam();
    guardAndPlayer(kRightPoint);
    addReach(c.reach);
    frames(1);
    ASSERT_TRUE(takeTrigger());
    const std::int64_t strike = frameNumber() + waitFrames(kDamageDelay);
    while (frameNumber() < strike) {
        ASSERT_EQ(livesLost(), 0) << "struck early, at frame " << frameNumber();
        frameWithPlayerAt(c.player);
    }
    EXPECT_EQ(sprite->flipX, c.flippedAtTheStrike);
    EXPECT_EQ(livesLost(), c.hurt ? 1 : 0);
    EXPECT_EQ(events("enemy_attack").size(), 1u);
}

constexpr Vec2 kNoReach{0.0f, 0.0f};
// Above the attack point by more than the player's half height and the circle's radius: its box
// misses a circle there, but a circle at the guard's own height would find it.
constexpr float kAboveThePoint = kPlayerBox.y / 2.0f + kAttackRange + 0.05f;

INSTANTIATE_TEST_SUITE_P(
    PlayerMoves, GuardStrikeTest,
    ::testing::Values(
        StrikeCase{"staysOnThePoint", kRightPoint, kNoReach, true, false},
        StrikeCase{"crossesBehind", kLeftPoint, kNoReach, true, true},
        // Its box lies clear of both circles: only its reach on the right can be struck.
        StrikeCase{"aboveItsXStruckOnTheRight", {0.0f, 1.5f}, {1.0f, -1.9f}, true, false},
        StrikeCase{"aboveItsXNotOnTheLeft", {0.0f, 1.5f}, {-1.0f, -1.9f}, false, false},
        StrikeCase{"levelWithItIsAboveTheCircle",
                   {kAttackOffset, kAboveThePoint - kYOffset},
                   kNoReach,
                   false,
                   false},
        StrikeCase{"outOfReachAtTheStrike", {2.0f, 0.0f}, kNoReach, false, false}),
    CaseName{});

TEST_F(GuardScene, EveryPlayerColliderInTheCircleHurtsTheHealthOnItsObject) {
    prefs.SetFloat(progress::kInvincibility, 0.75f);
    guardAndPlayer(kRightPoint);
    addReach({0.1f, 0.0f});
    seconds(kDamageDelay + kFrame);
    EXPECT_EQ(livesLost(), 1); // the second call falls in the invincibility the first began
    ASSERT_EQ(events("player_hurt").size(), 1u);
}

TEST_F(GuardScene, ItsRemovalEndsAThrustUnderWay) {
    guardAndPlayer(kRightPoint);
    frames(1);
    ASSERT_TRUE(takeTrigger());
    world.destroy(*guardObject);
    seconds(kDamageDelay + kAttackDelay);
    EXPECT_EQ(livesLost(), 0);
    EXPECT_TRUE(events("enemy_attack").empty());
}

// ---------------------------------------------------------------- the spear guard in a level

constexpr int kGuardCard = 4;
constexpr int kStrikesWatched = 3;
constexpr float kFirstStrikeWithin = 1.0f;
constexpr int kMostFramesToKill = 600;
constexpr int kFramesBetweenSwings = 20;

// A floor between two walls, the player starting a tile to the left of a spear guard. The level
// spawns in the first frame.
class GuardPostTest : public ::testing::Test {
protected:
    test::GameLevel level{postMap()};

    void SetUp() override { level.frames(1); }

    static nlohmann::json postMap() {
        std::ifstream file(std::string(test::sourceDir()) + "/tests/enemies/spear_guard_post.tmj");
        return nlohmann::json::parse(file);
    }

    const StandPatrolEnemyMovement& guard() const {
        return *level.object("guard").getComponent<StandPatrolEnemyMovement>();
    }

    std::vector<std::int64_t> framesOf(std::string_view event) const {
        std::vector<std::int64_t> found;
        for (const nlohmann::json& e : level.events(event)) {
            found.push_back(e["frame"].get<std::int64_t>());
        }
        return found;
    }
};

TEST_F(GuardPostTest, HurtsAPlayerStandingInReachAtItsCycle) {
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    const int cycle =
        waitFrames(guard().damageDelay) + waitFrames(guard().attackDelay - kFollowThrough) + 1;
    level.seconds(kFirstStrikeWithin);
    const std::vector<std::int64_t> first = framesOf("player_hurt");
    ASSERT_EQ(first.size(), 1u) << "the player standing in reach was not struck once at first";
    level.frames((kStrikesWatched - 1) * cycle);
    std::vector<std::int64_t> want;
    for (int k = 0; k < kStrikesWatched; ++k) {
        want.push_back(first.front() + k * cycle);
    }
    EXPECT_EQ(framesOf("player_hurt"), want);
    EXPECT_EQ(framesOf("enemy_attack"), want);
    for (const nlohmann::json& attack : level.events("enemy_attack")) {
        EXPECT_EQ(attack["index"], kGuardCard);
    }
}

TEST_F(GuardPostTest, APlayerWhoStrikesItKillsItForItsCardAndItsLoot) {
    const int killedBefore = level.prefs.GetInt(progress::kKilledEnemies);
    for (int i = 0; i < kMostFramesToKill && level.events("enemy_killed").empty(); ++i) {
        level.world.input().setKey("j", i % kFramesBetweenSwings == 0);
        level.frames(1);
    }
    level.world.input().setKey("j", false);
    const auto killed = level.events("enemy_killed");
    ASSERT_EQ(killed.size(), 1u) << "the player never killed it";
    EXPECT_EQ(killed.front()["index"], kGuardCard);
    EXPECT_EQ(level.prefs.GetInt(progress::enemyKey(kGuardCard)), 1);
    EXPECT_EQ(level.prefs.GetInt(progress::kKilledEnemies), killedBefore + 1);
    EXPECT_FALSE(level.events("item_dropped").empty()) << "it dropped no loot";
    EXPECT_TRUE(level.events("player_died").empty());
}

} // namespace
} // namespace sky
