#include "enemies/enemy_health.hpp"
#include "enemies/patrol_follower_movement.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::controllerWith;
using test::framesFor;
using test::kPlayerBox;

constexpr int kLeft = enemy_kit::kLeft;
constexpr int kRight = enemy_kit::kRight;
constexpr Vec2 kFrogBox{0.8f, 0.7f};
constexpr float kStandY = kFrogBox.y / 2.0f; // the centre of a frog standing on y = 0
constexpr float kSpeed = 2.0f;
constexpr float kJumpForce = 7.0f;
constexpr float kAttackSpeed = 0.2f;
constexpr float kAttackOffset = 0.5f;
constexpr float kAttackRange = 0.55f;
constexpr float kAttackDelay = 1.0f;
constexpr float kDownRay = 0.5f;
constexpr float kNextGroundAhead = 0.25f;
constexpr float kWallRay = 1.0f;
constexpr float kFallingGravity = 2.0f;
constexpr float kRisingGravity = 1.0f;
constexpr float kFloorLeft = -20.0f;
constexpr float kFloorRight = 20.0f;
// Out of reach and beyond following, well inside the activity radius.
constexpr Vec2 kOverhead{0.0f, 6.0f};
// Level with the frog, in front of it and inside its attack circle.
constexpr Vec2 kInReach{0.8f, 0.0f};
constexpr const char* kAttack = "Attack";
constexpr const char* kMoving = "isMoving";

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A wait of no time still ends only in the next frame.
int waitFrames(float seconds) {
    return std::max(1, framesFor(seconds));
}

std::shared_ptr<const AnimatorController> frogAnimator() {
    AnimatorController c;
    c.addBool(kMoving);
    c.addTrigger(kAttack);
    c.addState({"idle", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// A frog and a player the cases put wherever they need, frame by frame. The player is a fixed
// box with its health; it does not collide with the frog, so it may stand inside it.
class FrogScene : public test::EnemySceneTest {
protected:
    PatrolFollowerMovement* frog = nullptr;
    Rigidbody2D* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;

    void addFrog(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Frog");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        RigidbodySettings settings;
        settings.constraints.freezeRotation = true;
        body = &o.addComponent<Rigidbody2D>(settings);
        o.addComponent<BoxCollider2D>().size = kFrogBox;
        sprite = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        anim->controller = frogAnimator();
        frog = &o.addComponent<PatrolFollowerMovement>();
        frog->speed = kSpeed;
        frog->JumpForce = kJumpForce;
        frog->attackSpeed = kAttackSpeed;
        frog->attackOffset = kAttackOffset;
        frog->attackRange = kAttackRange;
        frog->attackDelay = kAttackDelay;
        frog->downRaycast = kDownRay;
        frog->groundLayer = 1u << kGroundLayer;
        frog->playerLayer = 1u << kPlayerLayer;
    }

    // The usual scene: a wide floor, the frog standing on it at x = 0, the player near it.
    void standOnFloor(Vec2 playerFromFrog = kOverhead) {
        addFloor(kFloorLeft, kFloorRight);
        addFrog({0.0f, kStandY});
        addPlayer(Vec2{0.0f, kStandY} + playerFromFrog);
    }

    Vec2 frogAt() const { return frog->transform().position(); }
    void putPlayer(Vec2 fromFrog) { player->transform().setPosition(frogAt() + fromFrog); }
    void frameWithPlayerAt(Vec2 fromFrog) {
        putPlayer(fromFrog);
        frames(1);
    }
    int heading() const {
        const float vx = body->velocity().x;
        return vx > 0.0f ? kRight : (vx < 0.0f ? kLeft : 0);
    }
    int facing() const { return sprite->flipX ? kLeft : kRight; }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    bool takeTrigger() {
        const bool fired = anim->GetTrigger(kAttack);
        if (fired) {
            anim->ResetTrigger(kAttack);
        }
        return fired;
    }
    // It falls at twice the body's gravity and rises, or stands, at the body's own.
    void expectGravityFollowsTheFall() const {
        EXPECT_EQ(body->gravityScale(),
                  body->velocity().y < 0.0f ? kFallingGravity : kRisingGravity);
    }
};

// ---------------------------------------------------------------- the rhythm of its attacks

TEST_F(FrogScene, OpensWithOneAttackWhereverThePlayerIsThenPatrolsRight) {
    standOnFloor(kOverhead);
    frames(1);
    EXPECT_TRUE(takeTrigger()) << "no attack as it started";
    for (int i = 0; i < framesFor(2.0f * (kAttackSpeed + kAttackDelay)); ++i) {
        frames(1);
        ASSERT_FALSE(takeTrigger()) << "attacked a player out of reach, frame " << frameNumber();
        EXPECT_EQ(heading(), kRight);
        EXPECT_TRUE(anim->GetBool(kMoving));
    }
    EXPECT_EQ(health->lives(), health->maxLives());
}

struct RhythmCase {
    const char* name;
    float attackSpeed;
    float attackDelay;
};

class FrogRhythmTest : public FrogScene, public ::testing::WithParamInterface<RhythmCase> {};

// With the player in reach from the start, the opening attack lands, and every next one starts
// in the first frame after the cooldown that follows the strike.
TEST_P(FrogRhythmTest, StrikesAttackSpeedAfterEachTriggerAndWaitsTheDelayAfterTheStrike) {
    const RhythmCase& c = GetParam();
    standOnFloor(kInReach);
    frog->attackSpeed = c.attackSpeed;
    frog->attackDelay = c.attackDelay;
    health->ExtraLife(); // four lives: three strikes leave the player alive
    constexpr int kAttacks = 3;
    constexpr std::int64_t kStart = 1;
    std::vector<std::int64_t> wantTriggers{kStart};
    std::vector<std::int64_t> wantStrikes;
    for (int k = 0; k < kAttacks; ++k) {
        wantStrikes.push_back(wantTriggers.back() + waitFrames(c.attackSpeed));
        if (k + 1 < kAttacks) {
            wantTriggers.push_back(wantStrikes.back() + waitFrames(c.attackDelay) + 1);
        }
    }
    std::vector<std::int64_t> triggers;
    std::vector<std::int64_t> strikes;
    int lives = health->lives();
    while (frameNumber() < wantStrikes.back()) {
        frameWithPlayerAt(kInReach);
        if (takeTrigger()) {
            triggers.push_back(frameNumber());
        }
        if (health->lives() < lives) {
            strikes.push_back(frameNumber());
            lives = health->lives();
        }
        EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
        EXPECT_FALSE(anim->GetBool(kMoving));
    }
    EXPECT_EQ(triggers, wantTriggers);
    EXPECT_EQ(strikes, wantStrikes);
    EXPECT_EQ(events("enemy_attack").size(), static_cast<std::size_t>(kAttacks));
}

INSTANTIATE_TEST_SUITE_P(Timings, FrogRhythmTest,
                         ::testing::Values(RhythmCase{"usual", kAttackSpeed, kAttackDelay},
                                           RhythmCase{"slowStrikeShortRest", 0.5f, 0.25f},
                                           RhythmCase{"noStrikeDelay", 0.0f, 0.5f},
                                           RhythmCase{"noRest", 0.3f, 0.0f}),
                         CaseName{});

struct StrikeCase {
    const char* name;
    Vec2 player; // from the frog, from the frame after the trigger to the strike
    bool hurt;
    int facingAtTheStrike;
};

class FrogStrikeTest : public FrogScene, public ::testing::WithParamInterface<StrikeCase> {};

// The attack starts with the player in reach in front; then the player moves. The circle is cast
// where the frog stands and faces at the strike.
TEST_P(FrogStrikeTest, CastsTheCircleWhereTheFrogIsAtTheStrike) {
    const StrikeCase& c = GetParam();
    standOnFloor(kOverhead);
    // The opening attack and its cooldown pass with the player out of reach.
    for (int i = 0; i < framesFor(kAttackSpeed + kAttackDelay) + 2; ++i) {
        frameWithPlayerAt(kOverhead);
    }
    takeTrigger();
    ASSERT_EQ(facing(), kRight);
    frameWithPlayerAt(kInReach);
    ASSERT_TRUE(takeTrigger());
    const std::int64_t strike = frameNumber() + waitFrames(kAttackSpeed);
    while (frameNumber() < strike) {
        frameWithPlayerAt(c.player);
        if (frameNumber() < strike) {
            ASSERT_EQ(health->lives(), health->maxLives());
        }
    }
    EXPECT_EQ(facing(), c.facingAtTheStrike);
    EXPECT_EQ(health->lives(), health->maxLives() - (c.hurt ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(PlayerMoves, FrogStrikeTest,
                         ::testing::Values(StrikeCase{"stays", kInReach, true, kRight},
                                           StrikeCase{
                                               "crossedBehind", {-kInReach.x, 0.0f}, true, kLeft},
                                           // It follows, but the player keeps ahead of its reach.
                                           StrikeCase{"steppedAway", {2.5f, 0.0f}, false, kRight}),
                         CaseName{});

// ---------------------------------------------------------------- distances

struct DistanceCase {
    const char* name;
    Vec2 player; // from the frog
    int heading; // 0: it stands
    int facing;
};

class FrogDistanceTest : public FrogScene, public ::testing::WithParamInterface<DistanceCase> {};

// The frog is first held standing, facing right, by a player in reach, so it sits exactly where
// the case measures from; then the player is put at the case's place for one frame.
TEST_P(FrogDistanceTest, StandsWithinOneFollowsWithinThreePatrolsBeyond) {
    const DistanceCase& c = GetParam();
    standOnFloor(kInReach);
    for (int i = 0; i < 20; ++i) {
        frameWithPlayerAt(kInReach);
    }
    ASSERT_EQ(frogAt().x, 0.0f);
    ASSERT_EQ(facing(), kRight);
    frameWithPlayerAt(c.player);
    EXPECT_EQ(heading(), c.heading);
    EXPECT_EQ(anim->GetBool(kMoving), c.heading != 0);
    EXPECT_EQ(facing(), c.facing);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FrogDistanceTest,
    ::testing::Values(DistanceCase{"exactlyOneAhead", {1.0f, 0.0f}, 0, kRight},
                      DistanceCase{"exactlyOneBehind", {-1.0f, 0.0f}, 0, kLeft},
                      DistanceCase{"exactlyOneAbove", {0.0f, 1.0f}, 0, kLeft},
                      DistanceCase{"justBeyondOneAhead", {1.01f, 0.0f}, kRight, kRight},
                      DistanceCase{"justBeyondOneBehind", {-1.01f, 0.0f}, kLeft, kLeft},
                      DistanceCase{"exactlyThreeBehind", {-3.0f, 0.0f}, kLeft, kLeft},
                      DistanceCase{"justBeyondThreeBehind", {-3.01f, 0.0f}, kRight, kRight},
                      DistanceCase{"exactlyThreeAbove", {0.0f, 3.0f}, kLeft, kLeft}),
    CaseName{});

struct RadiusCase {
    const char* name;
    float distance;
    bool active;
};

class FrogRadiusTest : public FrogScene, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(FrogRadiusTest, RestsAtTheActivityRadiusAndBeyond) {
    const RadiusCase& c = GetParam();
    standOnFloor({c.distance, 0.0f});
    sprite->flipX = true;
    for (int i = 0; i < 30; ++i) {
        frameWithPlayerAt({c.distance, 0.0f});
        if (c.active) {
            EXPECT_EQ(heading(), kRight);
            EXPECT_FALSE(sprite->flipX);
        } else {
            EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
            EXPECT_TRUE(sprite->flipX) << "it is not drawn while it rests";
            EXPECT_FLOAT_EQ(frogAt().x, 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, FrogRadiusTest,
                         ::testing::Values(RadiusCase{"exactly25", 25.0f, false},
                                           RadiusCase{"farAway", 60.0f, false},
                                           RadiusCase{"justInside", 24.9f, true}),
                         CaseName{});

// ---------------------------------------------------------------- walls and gaps

struct ObstacleCase {
    const char* name;
    float bottom; // of the block, whose face is kFace ahead of the frog's start
    float top;
    bool jumps;
    bool turns;
};

constexpr float kFace = 3.0f;
constexpr float kBlockWidth = 1.0f;

class FrogObstacleTest : public FrogScene, public ::testing::WithParamInterface<ObstacleCase> {};

// Running right toward a block, the player far overhead: the first frame the wall ray reaches
// the block's face it hops if the block is low, and turns back without hopping if the block
// still stands two units higher; a block it fits under is no obstacle at all.
TEST_P(FrogObstacleTest, HopsLowObstaclesAndTurnsAtHighOnes) {
    const ObstacleCase& c = GetParam();
    addFloor(kFloorLeft, kFloorRight);
    addGround(kFace, kFace + kBlockWidth, c.bottom, c.top);
    addFrog({0.0f, kStandY});
    addPlayer({0.0f, 8.0f});
    std::optional<std::int64_t> jumped;
    std::optional<std::int64_t> turned;
    float before = frogAt().x;
    for (int i = 0; i < framesFor(3.0f); ++i) {
        frames(1);
        const float x = frogAt().x;
        const bool faceInReach = kFace - x <= kWallRay;
        const bool faceWasInReach = kFace - before <= kWallRay;
        if (!jumped && body->velocity().y > 0.0f) {
            jumped = frameNumber();
            EXPECT_TRUE(faceInReach && !faceWasInReach) << "hopped " << kFace - x << " short";
            EXPECT_FLOAT_EQ(body->velocity().y, kJumpForce);
            EXPECT_FLOAT_EQ(body->velocity().x, kSpeed);
            EXPECT_TRUE(anim->GetBool(kMoving));
        }
        if (!turned && facing() == kLeft) {
            turned = frameNumber();
            EXPECT_TRUE(faceInReach && !faceWasInReach) << "turned " << kFace - x << " short";
            // It only turns in that frame; it runs back from the next.
            EXPECT_EQ(heading(), kRight);
        } else if (turned) {
            EXPECT_EQ(heading(), kLeft);
        }
        expectGravityFollowsTheFall();
        before = x;
    }
    EXPECT_EQ(jumped.has_value(), c.jumps);
    EXPECT_EQ(turned.has_value(), c.turns);
    if (!c.turns) {
        EXPECT_GT(frogAt().x, kFace + kBlockWidth) << "it did not get past the block";
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, FrogObstacleTest,
                         ::testing::Values(ObstacleCase{"oneTileHigh", 0.0f, 1.0f, true, false},
                                           ObstacleCase{"twoTilesHigh", 0.0f, 2.0f, true, false},
                                           ObstacleCase{"reachingTwoUnitsAboveItsMiddle", 0.0f,
                                                        kStandY + 2.1f, false, true},
                                           ObstacleCase{"threeTilesHigh", 0.0f, 3.0f, false, true},
                                           ObstacleCase{"overheadOnly", 1.2f, 3.0f, false, false}),
                         CaseName{});

// Falling beside a low block it does not hop, nor run; it hops once its ground ray finds ground.
TEST_F(FrogScene, NeverHopsInTheAir) {
    addFloor(kFloorLeft, kFloorRight);
    addGround(0.8f, 1.8f, 0.0f, 1.0f);
    addFrog({0.0f, 0.95f});
    addPlayer({0.0f, 8.0f});
    bool landed = false;
    for (int i = 0; i < 60 && !landed; ++i) {
        frames(1);
        const float groundBelow = frogAt().y;
        if (body->velocity().y > 0.0f) {
            landed = true;
            EXPECT_LE(groundBelow, kDownRay) << "hopped before its ground ray reached the floor";
            EXPECT_FLOAT_EQ(body->velocity().y, kJumpForce);
            EXPECT_EQ(body->gravityScale(), kRisingGravity);
        } else {
            EXPECT_GT(groundBelow, kDownRay - 0.05f);
            EXPECT_EQ(body->velocity().x, 0.0f) << "it ran while in the air";
            EXPECT_EQ(body->gravityScale(), kFallingGravity);
        }
    }
    EXPECT_TRUE(landed) << "it never hopped once on the ground";
}

struct GapCase {
    const char* name;
    std::optional<float> lowerFloor; // how far below the upper floor a lower one lies
    std::optional<Vec2> player;      // beyond the edge, or far overhead
    bool turns;
};

constexpr float kEdge = 3.0f;

class FrogGapTest : public FrogScene, public ::testing::WithParamInterface<GapCase> {};

// Running right toward the edge of its floor: it turns the first frame no ground lies within 3
// below a point a quarter ahead, unless the player is within 3, whom it follows over the edge.
TEST_P(FrogGapTest, TurnsAtAGapOnlyWhenAloneAndTheDropIsDeep) {
    const GapCase& c = GetParam();
    addFloor(kFloorLeft, kEdge);
    if (c.lowerFloor) {
        addFloor(kEdge, kFloorRight, -*c.lowerFloor);
    }
    addFrog({0.0f, kStandY});
    addPlayer(c.player.value_or(Vec2{0.0f, 8.0f}));
    bool turned = false;
    float before = frogAt().x;
    // Until it turns, or has left the upper floor.
    for (int i = 0; i < framesFor(3.0f) && !turned && before < kEdge + kFrogBox.x; ++i) {
        frames(1);
        if (heading() == kLeft) {
            turned = true;
            EXPECT_GT(frogAt().x + kNextGroundAhead, kEdge);
            EXPECT_LE(before + kNextGroundAhead, kEdge);
        }
        before = frogAt().x;
    }
    EXPECT_EQ(turned, c.turns);
    if (!c.turns) {
        frames(framesFor(1.0f));
        EXPECT_LT(frogAt().y, 0.0f) << "it did not go down";
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, FrogGapTest,
                         ::testing::Values(GapCase{"nothingBelow", std::nullopt, std::nullopt,
                                                   true},
                                           GapCase{"aStepTwoDown", 2.0f, std::nullopt, false},
                                           GapCase{"aDropFourDown", 4.0f, std::nullopt, true},
                                           GapCase{"thePlayerAcrossTheGap", std::nullopt,
                                                   Vec2{kEdge + 1.5f, kStandY}, false}),
                         CaseName{});

// ---------------------------------------------------------------- in a level

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

constexpr int kFrogCard = 3;
constexpr int kStartColumn = 3;
constexpr int kFloorRow = 3;
// Centre to centre, in pixels: inside the frog's strike distance, with a little air between the
// two bodies so only its strikes hurt.
constexpr float kFrogAhead = 14.0f;
constexpr float kFrogLift = 6.0f; // its middle, a little above where it will stand

json frogBesideThePlayer() {
    const std::string open = "#" + std::string(14, '.') + "#";
    const float playerX = static_cast<float>(kStartColumn * tiled::kPixels + tiled::kPixels / 2);
    const float floorTop = static_cast<float>(kFloorRow * tiled::kPixels);
    return tiled::tiledMap(
        {open, open, open, std::string(16, '#')},
        {tiled::startOn(kStartColumn, kFloorRow - 1),
         tiled::point(2, "Frog", {playerX + kFrogAhead, floorTop - kFrogLift}, "frog")},
        "tiles_stage1");
}

std::vector<std::int64_t> framesOf(const std::vector<json>& events) {
    std::vector<std::int64_t> found;
    for (const json& e : events) {
        found.push_back(e["frame"].get<std::int64_t>());
    }
    return found;
}

// The real Frog beside the real player standing still: each of its strikes hurts, the next a
// strike delay and a cooldown later; three strikes of the player kill it, marking its card,
// counting the kill and dropping its coins.
TEST(FrogInALevelTest, StrikesAStillPlayerInItsRhythmAndDiesToThePlayersBlows) {
    GameLevel level(frogBesideThePlayer());
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    level.frames(1);
    GameObject& frog = level.object("frog");
    const auto& tuning = *frog.getComponent<PatrolFollowerMovement>();
    const int rhythm = waitFrames(tuning.attackSpeed) + waitFrames(tuning.attackDelay) + 1;
    PlayerHealth& playerHealth = *level.player().getComponent<PlayerHealth>();
    constexpr int kStrikes = 2; // the player keeps a life
    ASSERT_GT(playerHealth.lives(), kStrikes);
    while (level.events("enemy_attack").size() < static_cast<std::size_t>(kStrikes) &&
           level.frame() < kStrikes * rhythm + 60) {
        level.frames(1);
    }
    const std::vector<std::int64_t> strikes = framesOf(level.events("enemy_attack"));
    ASSERT_EQ(strikes.size(), static_cast<std::size_t>(kStrikes));
    EXPECT_EQ(strikes[1] - strikes[0], rhythm);
    EXPECT_EQ(framesOf(level.events("player_hurt")), strikes);
    EXPECT_EQ(playerHealth.lives(), playerHealth.maxLives() - kStrikes);
    for (const json& e : level.events("enemy_attack")) {
        EXPECT_EQ(e["index"], kFrogCard);
    }

    // The player's blows take a while: the frog's strikes go on meanwhile, at no more cost.
    playerHealth.ExtraLife();
    level.prefs.SetFloat(progress::kInvincibility, 100.0f);
    const int killedBefore = level.prefs.GetInt(progress::kKilledEnemies);
    const auto& health = *frog.getComponent<EnemyHealth>();
    constexpr int kMostSwings = 20;
    for (int swing = 0; swing < kMostSwings && level.events("enemy_killed").empty(); ++swing) {
        level.hold("j");
        level.frames(1);
        level.world.input().setKey("j", false);
        level.frames(30);
    }
    ASSERT_EQ(level.events("enemy_killed").size(), 1u) << "hp left " << health.Hp;
    EXPECT_EQ(level.events("enemy_killed").front()["index"], kFrogCard);
    EXPECT_EQ(level.prefs.GetInt(progress::enemyKey(kFrogCard)), 1);
    EXPECT_EQ(level.prefs.GetInt(progress::kKilledEnemies), killedBefore + 1);
    EXPECT_FALSE(level.events("item_dropped").empty()) << "it dropped nothing";
}

} // namespace
} // namespace sky
