#include "enemies/follow_on_platform.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/test_paths.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::controllerWith;
using test::framesFor;
using test::kPlayerBox;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr int kLeft = enemy_kit::kLeft;
constexpr int kRight = enemy_kit::kRight;
constexpr Vec2 kCrawlerBox{1.1f, 0.6f};
constexpr float kStandY = kCrawlerBox.y / 2.0f; // the centre of a crawler standing on y = 0
constexpr float kSpeed = 2.0f;
constexpr float kAttackDistance = 1.5f;
constexpr float kMinDistance = 1.25f;
constexpr float kAttackSpeed = 0.5f;
constexpr float kDamageDelay = 0.25f;
constexpr float kAttackRange = 0.6f;
constexpr float kAttackOffset = 0.75f;
constexpr float kPlayerRay = 3.0f;
constexpr float kGroundRay = 0.8f;
constexpr float kFloorLeft = -20.0f;
constexpr float kFloorRight = 20.0f;
// Far above its head: off the player ray and out of its attack distance.
constexpr Vec2 kOverhead{0.0f, 5.0f};
constexpr const char* kAttack = "Attack";
constexpr const char* kMoving = "isMoving";
constexpr int kMostNudges = 16;
constexpr int kSettleFrames = 10;

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

std::shared_ptr<const AnimatorController> controller() {
    AnimatorController c;
    c.addTrigger(kAttack);
    c.addBool(kMoving, false);
    c.addState({"idle", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// A crawler and a player the cases put wherever they need, frame by frame. The player is a fixed
// box with its health that does not collide with the crawler, so it may stand anywhere.
class CrawlerScene : public test::EnemySceneTest {
protected:
    FollowOnPlatform* crawler = nullptr;
    Rigidbody2D* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;

    void addCrawler(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Crawler");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        RigidbodySettings settings;
        settings.constraints.freezeRotation = true;
        body = &o.addComponent<Rigidbody2D>(settings);
        o.addComponent<BoxCollider2D>().size = kCrawlerBox;
        sprite = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        anim->controller = controller();
        crawler = &o.addComponent<FollowOnPlatform>();
        crawler->speed = kSpeed;
        crawler->attackDistance = kAttackDistance;
        crawler->minDistance = kMinDistance;
        crawler->attackSpeed = kAttackSpeed;
        crawler->damageDelay = kDamageDelay;
        crawler->attackRange = kAttackRange;
        crawler->attackOffset = kAttackOffset;
        crawler->playerLayer = rules::kPlayerMask;
        crawler->groundLayer = rules::kGroundMask;
        crawler->PlayerRaycastLength = kPlayerRay;
        crawler->GroundRaycastLength = kGroundRay;
    }

    // The usual scene: a floor from left to right, the crawler standing on it at x, the player
    // placed from it.
    void standOnFloor(Vec2 playerFromCrawler, float x = 0.0f, float left = kFloorLeft,
                      float right = kFloorRight) {
        addFloor(left, right);
        addCrawler({x, kStandY});
        addPlayer(Vec2{x, kStandY} + playerFromCrawler);
    }

    Vec2 crawlerAt() const { return crawler->transform().position(); }
    void putPlayer(Vec2 fromCrawler) { player->transform().setPosition(crawlerAt() + fromCrawler); }
    void frameWithPlayerAt(Vec2 fromCrawler) {
        putPlayer(fromCrawler);
        frames(1);
    }
    // The same with the distance the crawler computes exactly that of `fromCrawler`, for the
    // cases at a boundary: the sums of the placing may round it a step off.
    void frameAtExactly(Vec2 fromCrawler) {
        const Vec2 from = crawlerAt();
        Vec2 at = from + fromCrawler;
        const float want = fromCrawler.length();
        const bool vertical = fromCrawler.y != 0.0f;
        float& moved = vertical ? at.y : at.x;
        const float away = (vertical ? fromCrawler.y : fromCrawler.x) > 0.0f ? 1.0f : -1.0f;
        for (int i = 0; i < kMostNudges && (at - from).length() != want; ++i) {
            const float toward = (at - from).length() < want ? away : -away;
            moved = std::nextafter(moved, toward * std::numeric_limits<float>::infinity());
        }
        ASSERT_EQ((at - from).length(), want);
        player->transform().setPosition(at);
        frames(1);
    }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    bool moving() const { return anim->GetBool(kMoving); }
    bool takeTrigger() {
        const bool fired = anim->GetTrigger(kAttack);
        if (fired) {
            anim->ResetTrigger(kAttack);
        }
        return fired;
    }
};

// ---------------------------------------------------------------- when an attack starts

struct ReachCase {
    const char* name;
    Vec2 player; // from the crawler, held there
    bool attacks;
};

class CrawlerAttackDistanceTest : public CrawlerScene,
                                  public ::testing::WithParamInterface<ReachCase> {};

// The distance alone starts an attack, whatever the player ray sees: nearer than attackDistance
// the trigger fires attackSpeed after the first frame; at it, never.
TEST_P(CrawlerAttackDistanceTest, StartsAnAttackOnlyNearerThanTheAttackDistance) {
    const ReachCase& c = GetParam();
    // Without weight or ground it hangs exactly where it is put, so the distances stay the case's.
    world.physics().setGravity({0.0f, 0.0f});
    addCrawler({0.0f, 0.0f});
    addPlayer(c.player);
    const std::int64_t trigger = 1 + framesFor(kAttackSpeed);
    std::int64_t fired = -1;
    while (frameNumber() < trigger + 5) {
        frameAtExactly(c.player);
        if (takeTrigger() && fired < 0) {
            fired = frameNumber();
        }
    }
    EXPECT_EQ(fired, c.attacks ? trigger : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, CrawlerAttackDistanceTest,
    ::testing::Values(ReachCase{"aboveAtTheDistance", {0.0f, kAttackDistance}, false},
                      ReachCase{"aboveJustNearer", {0.0f, kAttackDistance - 0.01f}, true},
                      ReachCase{"belowJustNearer", {0.0f, -(kAttackDistance - 0.01f)}, true},
                      ReachCase{"aheadAtTheDistance", {kAttackDistance, 0.0f}, false},
                      ReachCase{"aheadJustNearer", {kAttackDistance - 0.01f, 0.0f}, true},
                      ReachCase{"overhead", kOverhead, false}),
    CaseName{});

TEST_F(CrawlerScene, KeepsStrikingAPlayerOnALedgeAboveWithoutMoving) {
    // Off the ray, within the attack distance and inside the circle in front of it.
    const Vec2 ledge{kAttackOffset, kPlayerBox.y / 2.0f + 0.1f};
    standOnFloor(ledge);
    health->ExtraLife();
    seconds(2.0f * (kAttackSpeed + kDamageDelay) + 2.0f * kFrame);
    EXPECT_EQ(events("player_hurt").size(), 2u);
    EXPECT_NEAR(crawlerAt().x, 0.0f, 1e-4f);
    EXPECT_FALSE(moving());
}

// ---------------------------------------------------------------- the rhythm of its attacks

struct RhythmCase {
    const char* name;
    float attackSpeed;
    float damageDelay;
};

class CrawlerRhythmTest : public CrawlerScene, public ::testing::WithParamInterface<RhythmCase> {};

// No cooldown: each attack starts in the frame after the last one struck.
TEST_P(CrawlerRhythmTest, EachAttackStartsTheFrameAfterTheLastStrike) {
    const RhythmCase& c = GetParam();
    constexpr Vec2 kInReach{1.0f, 0.0f};
    standOnFloor(kInReach);
    crawler->attackSpeed = c.attackSpeed;
    crawler->damageDelay = c.damageDelay;
    health->ExtraLife(); // four lives: three strikes leave the player alive
    constexpr int kAttacks = 3;
    std::vector<std::int64_t> wantTriggers;
    std::vector<std::int64_t> wantStrikes;
    std::int64_t start = 1;
    for (int k = 0; k < kAttacks; ++k) {
        // A wait of no time still ends only in the next frame.
        wantTriggers.push_back(start + std::max(1, framesFor(c.attackSpeed)));
        wantStrikes.push_back(wantTriggers.back() + std::max(1, framesFor(c.damageDelay)));
        start = wantStrikes.back() + 1;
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
    }
    EXPECT_EQ(triggers, wantTriggers);
    EXPECT_EQ(strikes, wantStrikes);
}

INSTANTIATE_TEST_SUITE_P(Delays, CrawlerRhythmTest,
                         ::testing::Values(RhythmCase{"usual", kAttackSpeed, kDamageDelay},
                                           RhythmCase{"quickWindUp", 0.1f, 0.4f},
                                           RhythmCase{"noStrikeDelay", 0.3f, 0.0f}),
                         CaseName{});

TEST_F(CrawlerScene, StrikesWhereItFacesAtTheBlowNotAtTheStart) {
    standOnFloor({1.0f, 0.0f});
    frames(1); // the attack starts with the player ahead
    const std::int64_t strike = frameNumber() + framesFor(kAttackSpeed + kDamageDelay);
    while (frameNumber() < strike) {
        frameWithPlayerAt({-1.0f, 0.0f}); // it turns to the player behind it
    }
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
}

// ---------------------------------------------------------------- following on the ray

struct FollowCase {
    const char* name;
    Vec2 player;        // from the crawler, for a few frames
    bool atTheBoundary; // placed so that the distance it computes is exactly the case's
    bool moving;
    int heading; // of its horizontal speed: 0 standing
    bool flipped;
};

class CrawlerFollowTest : public CrawlerScene, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CrawlerFollowTest, RunsAtAPlayerOnTheRayAndStopsAtTheMinimumDistance) {
    const FollowCase& c = GetParam();
    standOnFloor(kOverhead);
    frames(kSettleFrames); // landed, facing right, guarding
    ASSERT_FALSE(moving());
    for (int i = 0; i < 5; ++i) {
        if (c.atTheBoundary) {
            frameAtExactly(c.player);
        } else {
            frameWithPlayerAt(c.player);
        }
        EXPECT_EQ(moving(), c.moving);
        EXPECT_FLOAT_EQ(body->velocity().x, kSpeed * static_cast<float>(c.heading));
        EXPECT_EQ(sprite->flipX, c.flipped);
    }
}

// The player box reaches 0.3 to each side of its centre and 0.675 above and below it.
INSTANTIATE_TEST_SUITE_P(
    Places, CrawlerFollowTest,
    ::testing::Values(
        FollowCase{"atTheMinimumDistance", {kMinDistance, 0.0f}, true, true, 0, false},
        FollowCase{"atTheMinimumDistanceBehind", {-kMinDistance, 0.0f}, true, true, 0, true},
        FollowCase{"justBeyondTheMinimumDistance",
                   {kMinDistance + 0.05f, 0.0f},
                   false,
                   true,
                   kRight,
                   false},
        FollowCase{"behind", {-2.0f, 0.0f}, false, true, kLeft, true},
        FollowCase{"atItsOwnX", {0.0f, 0.0f}, false, true, 0, true},
        FollowCase{"rayEndInside", {kPlayerRay + 0.25f, 0.0f}, false, true, kRight, false},
        FollowCase{"justBeyondTheRay", {kPlayerRay + 0.35f, 0.0f}, false, false, 0, false},
        FollowCase{"justAboveTheRay", {2.0f, kPlayerBox.y / 2.0f + 0.05f}, false, false, 0, false}),
    CaseName{});

TEST_F(CrawlerScene, RestsAtTheActivityRadius) {
    standOnFloor({0.0f, 25.0f});
    sprite->flipX = true;
    for (int i = 0; i < 40; ++i) {
        frameWithPlayerAt({0.0f, 25.0f});
        EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
    }
    EXPECT_TRUE(sprite->flipX);
    EXPECT_FALSE(takeTrigger());
    EXPECT_NEAR(crawlerAt().y, kStandY, 0.05f); // held where it was, not fallen
}

// ---------------------------------------------------------------- edges

constexpr float kEdge = 4.0f;
constexpr float kGroundRayAhead = 1.0f;
constexpr float kCrawlerStart = 2.5f;
// Beyond the edge, on the ray of a crawler at kCrawlerStart, out of its attack distance once it
// stops.
constexpr float kPlayerBeyond = kEdge + 1.0f;
constexpr int kMostFramesToTheEdge = 240;

// The player hangs on the ray beyond the edge: the crawler runs until the point a unit ahead of
// it has no ground below, and stands there, short of the edge and still facing it.
class CrawlerEdgeTest : public CrawlerScene {
protected:
    // Whether it stopped: in the first frame its ground ray looks past the edge.
    bool runToTheEdge() {
        standOnFloor({kPlayerBeyond - kCrawlerStart, 0.0f}, kCrawlerStart, kFloorLeft, kEdge);
        float before = crawlerAt().x;
        for (int i = 0; i < kMostFramesToTheEdge; ++i) {
            frames(1);
            if (!moving() && i > 0) {
                EXPECT_GT(crawlerAt().x + kGroundRayAhead, kEdge);
                EXPECT_LE(before + kGroundRayAhead, kEdge);
                return true;
            }
            before = crawlerAt().x;
        }
        return false;
    }
};

TEST_F(CrawlerEdgeTest, StopsAUnitShortOfTheEdgeFacingIt) {
    ASSERT_TRUE(runToTheEdge()) << "never stopped";
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_FALSE(moving());
        EXPECT_EQ(body->velocity().x, 0.0f);
        EXPECT_FALSE(sprite->flipX);
    }
    EXPECT_LT(crawlerAt().x, kEdge - 0.5f);
}

TEST_F(CrawlerEdgeTest, TurnsItsGroundRayToAPlayerBehindThenTurnsAndRuns) {
    ASSERT_TRUE(runToTheEdge()) << "never stopped";
    const Vec2 behind{-3.0f, 0.0f};
    frameWithPlayerAt(behind); // the ray still looks over the edge: it only turns the ray
    EXPECT_FALSE(moving());
    EXPECT_FALSE(sprite->flipX);
    EXPECT_EQ(body->velocity().x, 0.0f);
    frameWithPlayerAt(behind); // the ray finds ground on the player's side
    EXPECT_TRUE(moving());
    EXPECT_TRUE(sprite->flipX);
    EXPECT_FLOAT_EQ(body->velocity().x, -kSpeed);
}

// ---------------------------------------------------------------- in a level

// A floor between two walls: the player starts on it, the Crawler prefab two tiles to its right,
// in sight, dropping onto the floor as the level starts.
nlohmann::json arena() {
    std::ifstream file(std::string(test::sourceDir()) + "/tests/enemies/crawler_arena.tmj");
    return nlohmann::json::parse(file);
}

constexpr int kCrawlerCard = 5;
constexpr int kFightFrames = 600;

std::vector<std::int64_t> framesOf(const std::vector<nlohmann::json>& events) {
    std::vector<std::int64_t> found;
    for (const nlohmann::json& e : events) {
        found.push_back(e["frame"].get<std::int64_t>());
    }
    return found;
}

// A player standing still: the crawler comes up to it and strikes it again and again, each blow
// the wind-up and the strike delay after the frame following the last.
TEST(CrawlerLevelTest, HurtsAStillPlayerAtItsRhythm) {
    test::GameLevel level(arena());
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    level.frames(kFightFrames);
    const FollowOnPlatform tuned;
    const std::int64_t rhythm = framesFor(tuned.attackSpeed) + framesFor(tuned.damageDelay) + 1;
    const std::vector<std::int64_t> hurts = framesOf(level.events("player_hurt"));
    // Three lives, a blow each; then the player starts again.
    ASSERT_GE(hurts.size(), 3u);
    EXPECT_EQ(hurts[1] - hurts[0], rhythm);
    EXPECT_EQ(hurts[2] - hurts[1], rhythm);
    const auto attacks = level.events("enemy_attack");
    ASSERT_FALSE(attacks.empty());
    EXPECT_EQ(attacks.front()["index"].get<int>(), kCrawlerCard);
    EXPECT_EQ(attacks.front()["frame"].get<std::int64_t>(), hurts[0]);
}

// The player strikes it where it stands until it dies: its card is met, the kill counted, and
// its coins drop.
TEST(CrawlerLevelTest, DiesToThePlayersBlowsMarkingItsCardAndDroppingItsCoins) {
    test::GameLevel level(arena());
    const int killedBefore = level.prefs.GetInt(progress::kKilledEnemies);
    constexpr int kTapEvery = 30; // longer than the player's own cooldown
    for (int i = 0; i < kFightFrames && level.events("enemy_killed").empty(); ++i) {
        level.world.input().setKey("j", i % kTapEvery == 0);
        level.frames(1);
    }
    const auto killed = level.events("enemy_killed");
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed.front()["index"].get<int>(), kCrawlerCard);
    EXPECT_EQ(level.prefs.GetInt(progress::enemyKey(kCrawlerCard)), 1);
    EXPECT_EQ(level.prefs.GetInt(progress::kKilledEnemies), killedBefore + 1);
    EXPECT_FALSE(level.events("item_dropped").empty());
    EXPECT_GT(level.player().getComponent<PlayerHealth>()->lives(), 0);
}

} // namespace
} // namespace sky
