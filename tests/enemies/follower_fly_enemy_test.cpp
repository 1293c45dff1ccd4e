#include "enemies/follower_fly_enemy.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::framesFor;
using test::kPlayerBox;

constexpr float kFrame = GameTime::kFixedDeltaTime;
// Whole numbers and halves, so a player put on an axis from the bat is exactly that far.
constexpr float kSpeed = 3.0f;
constexpr float kDistance = 5.0f;
constexpr float kIdleDistance = 1.5f;
constexpr float kAttackRange = 1.5f; // reaches the near side of a player held at idleDistance
constexpr float kAttackDelay = 1.0f;
// A strike starts its wait; the wait ends after the frame that completes it, so the next strike
// comes in the frame after that. The first wait starts in the bat's first frame.
const int kRhythm = framesFor(kAttackDelay) + 1;
const std::int64_t kFirstStrike = 1 + kRhythm;
constexpr Vec2 kAtIdle{kIdleDistance, 0.0f};
// Within the noticing distance and beyond idleDistance: a player here is flown at.
constexpr Vec2 kInSight{3.0f, 0.0f};
constexpr int kMostNudges = 16;

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A bat at the origin with nothing under it, and a player box the cases put wherever they need,
// frame by frame, with the player's movement (idle) carrying the portal flag. Every strike is an
// "enemy_attack" line, whether it finds the player or not; one that lands costs a life.
class BatScene : public test::EnemySceneTest {
protected:
    FollowerFlyEnemy* bat = nullptr;
    SpriteRenderer* sprite = nullptr;
    PlayerMovement* movement = nullptr;

    void addBat(Vec2 playerFromBat, float attackRange = kAttackRange, float speed = kSpeed) {
        addPlayer(playerFromBat);
        World::BuildScope build(world);
        // Only its flag is read here: it neither moves nor reads input.
        movement = &player->addComponent<PlayerMovement>();
        movement->setEnabled(false);
        GameObject& o = world.createObject("Bat");
        o.setLayer(kEnemyLayer);
        sprite = &o.addComponent<SpriteRenderer>();
        bat = &o.addComponent<FollowerFlyEnemy>();
        bat->speed = speed;
        bat->distance = kDistance;
        bat->idleDistance = kIdleDistance;
        bat->attackRange = attackRange;
        bat->attackDelay = kAttackDelay;
        bat->playerLayer = rules::kPlayerMask;
        health->ExtraLife(); // four lives: no case strikes a death
    }

    Vec2 batAt() const { return bat->transform().position(); }
    std::int64_t frameNumber() const { return world.time().frameCount; }

    // The player put `fromBat` away with the distance the bat computes exactly that long: the
    // sums of the placing may round it a step off.
    void putPlayerExactly(Vec2 fromBat) {
        const Vec2 from = batAt();
        Vec2 at = from + fromBat;
        const float want = fromBat.length();
        const float away = fromBat.x >= 0.0f ? 1.0f : -1.0f;
        for (int i = 0; i < kMostNudges && (at - from).length() != want; ++i) {
            const float toward = (at - from).length() < want ? away : -away;
            at.x = std::nextafter(at.x, toward * std::numeric_limits<float>::infinity());
        }
        ASSERT_EQ((at - from).length(), want);
        player->transform().setPosition(at);
    }
    void frameAtExactly(Vec2 fromBat) {
        putPlayerExactly(fromBat);
        frames(1);
    }

    std::vector<std::int64_t> strikes() const {
        std::vector<std::int64_t> found;
        for (const nlohmann::json& e : events("enemy_attack")) {
            found.push_back(e["frame"].get<std::int64_t>());
        }
        return found;
    }
    bool struckThisFrame() const {
        const std::vector<std::int64_t> all = strikes();
        return !all.empty() && all.back() == frameNumber();
    }
    int livesLost() const { return health->maxLives() - health->lives(); }
};

// ---------------------------------------------------------------- noticing

struct NoticeCase {
    const char* name;
    Vec2 player; // from the bat, held there
    bool notices;
};

class BatNoticeTest : public BatScene, public ::testing::WithParamInterface<NoticeCase> {};

// Nearer than the distance it notices the player in the first frame and flies from the second;
// at the distance, never.
TEST_P(BatNoticeTest, NoticesOnlyAPlayerNearerThanItsDistance) {
    const NoticeCase& c = GetParam();
    addBat(c.player);
    frames(1);
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f})) << "it only notices in the frame it does";
    frames(1);
    EXPECT_EQ(batAt() != (Vec2{0.0f, 0.0f}), c.notices);
    frames(60);
    EXPECT_EQ(batAt() == (Vec2{0.0f, 0.0f}), !c.notices);
    EXPECT_TRUE(strikes().empty() || c.notices);
}

// 3, 4 and 5 are exact in floats, so the diagonal case is exactly at the distance too.
INSTANTIATE_TEST_SUITE_P(
    Distances, BatNoticeTest,
    ::testing::Values(NoticeCase{"aheadAtTheDistance", {kDistance, 0.0f}, false},
                      NoticeCase{"aheadJustNearer", {kDistance - 0.01f, 0.0f}, true},
                      NoticeCase{"diagonalAtTheDistance", {-3.0f, 4.0f}, false},
                      NoticeCase{"belowJustNearer", {0.0f, -(kDistance - 0.01f)}, true},
                      NoticeCase{"farBehind", {-20.0f, 0.0f}, false}),
    CaseName{});

// ---------------------------------------------------------------- flying and holding

struct HoldCase {
    const char* name;
    Vec2 player; // from the bat at the start, kept at this distance from it
    bool moves;
};

class BatHoldTest : public BatScene, public ::testing::WithParamInterface<HoldCase> {};

// Exactly idleDistance away it holds and strikes once its first wait is over; any farther it
// flies at the player.
TEST_P(BatHoldTest, HoldsAndStrikesAtIdleDistanceAndFliesFromFarther) {
    const HoldCase& c = GetParam();
    addBat(c.player);
    frames(1); // notices
    frameAtExactly(c.player);
    EXPECT_EQ(batAt() != (Vec2{0.0f, 0.0f}), c.moves);
    if (!c.moves) {
        while (frameNumber() < kFirstStrike) {
            frameAtExactly(c.player);
        }
        EXPECT_EQ(strikes(), (std::vector<std::int64_t>{kFirstStrike}));
        EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
        EXPECT_EQ(livesLost(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BatHoldTest,
    ::testing::Values(HoldCase{"atIdleDistance", kAtIdle, false},
                      HoldCase{"atIdleDistanceBelowLeft", {0.0f, -kIdleDistance}, false},
                      HoldCase{"justBeyondIdleDistance", {kIdleDistance + 0.01f, 0.0f}, true}),
    CaseName{});

TEST_F(BatScene, FliesStraightAtThePlayerAtItsSpeed) {
    constexpr Vec2 kAlong{0.6f, 0.8f}; // a unit length along a 3-4-5 line
    addBat(kAlong * 4.0f);
    frames(2);
    const float step = kSpeed * kFrame;
    EXPECT_NEAR(batAt().x, kAlong.x * step, 1e-6f);
    EXPECT_NEAR(batAt().y, kAlong.y * step, 1e-6f);
    frames(30);
    EXPECT_NEAR(batAt().length(), 31.0f * step, 1e-4f);
    EXPECT_NEAR(batAt().y / batAt().x, kAlong.y / kAlong.x, 1e-4f);
}

TEST_F(BatScene, AFastBatLandsOnThePlayerInsteadOfOvershooting) {
    constexpr float kOneFrameToThePlayer = 4.0f / kFrame;
    addBat({-3.0f, 0.0f}, kAttackRange, kOneFrameToThePlayer);
    frames(2);
    EXPECT_EQ(batAt(), (Vec2{-3.0f, 0.0f}));
}

// Once it has noticed the player it never gives up: a player far beyond its distance is chased.
TEST_F(BatScene, ChasesForTheRestOfTheAttempt) {
    addBat(kInSight);
    frames(1);
    player->transform().setPosition({40.0f, 0.0f});
    frames(60);
    EXPECT_NEAR(batAt().x, 60.0f * kSpeed * kFrame, 1e-3f);
}

// ---------------------------------------------------------------- the rhythm of its strikes

TEST_F(BatScene, StrikesAStillPlayerEveryAttackDelay) {
    addBat(kAtIdle);
    while (frameNumber() < kFirstStrike + 2 * kRhythm) {
        frameAtExactly(kAtIdle);
    }
    EXPECT_EQ(strikes(), (std::vector<std::int64_t>{kFirstStrike, kFirstStrike + kRhythm,
                                                    kFirstStrike + 2 * kRhythm}));
    EXPECT_EQ(livesLost(), 3);
    const auto attacks = events("enemy_attack");
    EXPECT_EQ(attacks.front()["index"].get<int>(), -1) << "a bat without health has no card";
}

// A bat that has flown does not wait out the delay its start set: it strikes the first frame it
// holds.
TEST_F(BatScene, HavingFlownItStrikesTheFirstFrameItHolds) {
    addBat({kIdleDistance + 0.5f, 0.0f});
    frames(1);
    std::int64_t firstHold = -1;
    while (firstHold < 0 && frameNumber() < kFirstStrike) {
        const Vec2 before = batAt();
        frames(1);
        if (batAt() == before) {
            firstHold = frameNumber();
        }
    }
    ASSERT_GT(firstHold, 2) << "it flew first";
    EXPECT_EQ(strikes(), (std::vector<std::int64_t>{firstHold}));
}

// Flight re-arms it: a player who steps out of idleDistance and back is struck at once, not a
// whole delay after the last strike.
TEST_F(BatScene, AStepOutAndBackIsStruckAtOnce) {
    addBat(kAtIdle);
    while (frameNumber() < kFirstStrike + 5) {
        frameAtExactly(kAtIdle);
    }
    frameAtExactly({kIdleDistance + 0.5f, 0.0f});
    EXPECT_FALSE(struckThisFrame()) << "it flew";
    frameAtExactly(kAtIdle);
    EXPECT_TRUE(struckThisFrame());
    EXPECT_EQ(strikes().size(), 2u);
    EXPECT_LT(frameNumber(), kFirstStrike + kRhythm);
}

struct ReachCase {
    const char* name;
    float attackRange;
    bool hurts;
};

class BatReachTest : public BatScene, public ::testing::WithParamInterface<ReachCase> {};

// It strikes from where it holds, around itself: a radius short of the player's box misses, and
// it still holds there.
TEST_P(BatReachTest, HoldsAtIdleDistanceWhetherItsStrikeReachesOrNot) {
    const ReachCase& c = GetParam();
    addBat(kAtIdle, c.attackRange);
    while (frameNumber() < kFirstStrike + kRhythm) {
        frameAtExactly(kAtIdle);
    }
    EXPECT_EQ(strikes().size(), 2u);
    EXPECT_EQ(livesLost(), c.hurts ? 2 : 0);
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
}

// The player's box reaches kPlayerBox.x / 2 towards the bat, to 1.2 from it.
INSTANTIATE_TEST_SUITE_P(
    Radii, BatReachTest,
    ::testing::Values(
        ReachCase{"toThePlayersNearSide", kIdleDistance - kPlayerBox.x / 2.0f + 0.05f, true},
        ReachCase{"shortOfThePlayer", kIdleDistance - kPlayerBox.x / 2.0f - 0.05f, false},
        ReachCase{"wellShort", 0.5f, false}),
    CaseName{});

// ---------------------------------------------------------------- pauses and portals

// A pause halts its wait: the next strike comes as many frames later as the pause lasted.
TEST_F(BatScene, APauseHoldsItsAttackDelay) {
    constexpr int kPause = 100;
    addBat(kAtIdle);
    while (frameNumber() < kFirstStrike + 10) {
        frameAtExactly(kAtIdle);
    }
    world.setTimeScale(0.0f);
    for (int i = 0; i < kPause; ++i) {
        frameAtExactly(kAtIdle);
    }
    world.setTimeScale(1.0f);
    while (frameNumber() < kFirstStrike + kRhythm + kPause) {
        frameAtExactly(kAtIdle);
    }
    EXPECT_EQ(strikes(),
              (std::vector<std::int64_t>{kFirstStrike, kFirstStrike + kRhythm + kPause}));
}

TEST_F(BatScene, APausedBatDoesNotFly) {
    addBat(kInSight);
    frames(1);
    world.setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
}

// Between portals it notices nothing: only its facing goes on, and once the flag clears it
// notices in the next frame.
TEST_F(BatScene, OnPortalItNoticesNothingAndOnlyTurns) {
    addBat(kInSight);
    movement->onPortal = true;
    for (int i = 0; i < 60; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        player->transform().setPosition({side * kInSight.x, 0.0f});
        frames(1);
        EXPECT_EQ(sprite->flipX, side > 0.0f);
    }
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
    movement->onPortal = false;
    frames(1); // notices
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
    frames(1);
    EXPECT_NE(batAt(), (Vec2{0.0f, 0.0f}));
}

// A chasing bat freezes too, strikes included, and takes up the chase where it left it.
TEST_F(BatScene, OnPortalAChasingBatNeitherFliesNorStrikes) {
    addBat(kAtIdle);
    frames(1);
    movement->onPortal = true;
    for (int i = 0; i < 2 * kRhythm; ++i) {
        frameAtExactly(i % 2 == 0 ? kAtIdle : kInSight);
    }
    EXPECT_EQ(batAt(), (Vec2{0.0f, 0.0f}));
    EXPECT_TRUE(strikes().empty());
    EXPECT_EQ(livesLost(), 0);
    movement->onPortal = false;
    frameAtExactly(kAtIdle);
    EXPECT_TRUE(struckThisFrame()) << "its wait ran out while it was held";
    frameAtExactly(kInSight);
    EXPECT_NE(batAt(), (Vec2{0.0f, 0.0f}));
}

// ---------------------------------------------------------------- facing

struct FaceCase {
    const char* name;
    Vec2 player; // from the bat
    bool flipped;
};

class BatFaceTest : public BatScene, public ::testing::WithParamInterface<FaceCase> {};

// Flipped exactly when its x is at or left of the player's, whether or not it has noticed.
TEST_P(BatFaceTest, FlipsExactlyWhenItIsAtOrLeftOfThePlayer) {
    const FaceCase& c = GetParam();
    addBat(c.player);
    sprite->flipX = !c.flipped;
    for (int i = 0; i < 3; ++i) {
        frames(1);
        EXPECT_EQ(sprite->flipX, c.flipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, BatFaceTest,
                         ::testing::Values(FaceCase{"playerRight", {2.0f, 0.0f}, true},
                                           FaceCase{"playerLeft", {-2.0f, 0.0f}, false},
                                           FaceCase{"playerLevelAbove", {0.0f, 2.0f}, true},
                                           FaceCase{"playerJustLeft", {-0.001f, 2.0f}, false},
                                           FaceCase{"playerFarRight", {30.0f, 0.0f}, true},
                                           FaceCase{"playerFarLeft", {-30.0f, 0.0f}, false}),
                         CaseName{});

// ---------------------------------------------------------------- how it shows

std::shared_ptr<const AnimatorController> batController() {
    AnimatorController c;
    c.addTrigger("Attack");
    c.addBool("isMoving", false);
    c.addState({"hover", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// Its wings beat faster while it flies; each strike fires its animator's "Attack" and screeches
// on its own source, in the frame of the strike.
TEST_F(BatScene, FliesWithItsWingsAndScreechesAsItStrikes) {
    addBat({kIdleDistance + 0.5f, 0.0f});
    const ClipId screech = clip();
    Animator* anim = nullptr;
    AudioSource* source = nullptr;
    {
        World::BuildScope build(world);
        anim = &bat->gameObject().addComponent<Animator>();
        anim->controller = batController();
        source = &bat->gameObject().addComponent<AudioSource>();
    }
    bat->attackSound = screech;
    frames(2);
    EXPECT_TRUE(anim->GetBool("isMoving"));
    EXPECT_FALSE(anim->GetTrigger("Attack"));
    EXPECT_FALSE(source->isPlaying());
    while (strikes().empty() && frameNumber() < kFirstStrike) {
        frames(1);
    }
    ASSERT_TRUE(struckThisFrame());
    EXPECT_FALSE(anim->GetBool("isMoving"));
    EXPECT_TRUE(anim->GetTrigger("Attack"));
    EXPECT_EQ(source->clip, screech);
    EXPECT_TRUE(source->isPlaying());
}

// ---------------------------------------------------------------- the designer's overlay

// Around itself, wherever it has flown: its noticing distance in the rays' colour, its strike in
// the attack colour, and the activity circle every kind shows.
TEST_F(BatScene, TheOverlayShowsWhereItNoticesAndHowFarItStrikes) {
    addBat(kInSight);
    frames(10);
    DebugShapes shapes;
    collectDebugShapes(world, shapes);
    auto radiusIn = [&](Color colour) {
        for (const DebugShapes::Circle& c : shapes.circles) {
            if (c.colour == colour) {
                EXPECT_EQ(c.centre, batAt());
                return c.radius;
            }
        }
        return -1.0f;
    };
    EXPECT_EQ(radiusIn(enemy_kit::kRayColour), kDistance);
    EXPECT_EQ(radiusIn(enemy_kit::kAttackColour), kAttackRange);
    EXPECT_EQ(radiusIn(enemy_kit::kActivityColour), enemy_kit::kActivityRadius);
}

// ---------------------------------------------------------------- in a level

namespace tiled = test::tiled;
constexpr int kArenaWidth = 14;
constexpr int kStartColumn = 4;
constexpr int kFloorRow = 5;
constexpr int kRunFrames = 120;
constexpr int kApproachFrames = 240; // it flies in and strikes at least twice

nlohmann::json arenaWithBat(Vec2 batFromStart,
                            nlohmann::json properties = nlohmann::json::array()) {
    const std::string open = "#" + std::string(kArenaWidth - 2, '.') + "#";
    const Vec2 start{static_cast<float>(kStartColumn * tiled::kPixels + tiled::kPixels / 2),
                     static_cast<float>(kFloorRow * tiled::kPixels)};
    // Tiled counts y downwards.
    const Vec2 at =
        start + Vec2{batFromStart.x, -batFromStart.y} * static_cast<float>(tiled::kPixels);
    nlohmann::json objects = {tiled::startOn(kStartColumn, kFloorRow - 1),
                              tiled::point(2, "Bat", at, "bat", std::move(properties))};
    return tiled::tiledMap({open, open, open, open, open, std::string(kArenaWidth, '#')}, objects,
                           "tiles_stage1");
}

// The Bat prefab hangs half a tile above the floor, in the player's way, and never notices it: it
// flies on a body of its own, so it neither drops nor gives way when the player runs into it, and
// the touch hurts.
TEST(BatLevelTest, HangsWhereItIsPlacedWhenThePlayerRunsIntoIt) {
    test::GameLevel level(arenaWithBat(
        {3.0f, 0.5f}, nlohmann::json::array({tiled::property("distance", "float", 0.0)})));
    level.frames(1);
    const GameObject& bat = level.object("bat");
    const Vec2 placed = bat.transform().position();
    level.hold("right");
    level.frames(kRunFrames);
    EXPECT_EQ(bat.transform().position(), placed);
    EXPECT_LT(level.player().transform().position().x, placed.x) << "it stood in the way";
    EXPECT_FALSE(level.events("player_hurt").empty()) << "the touch did not hurt";
}

struct ApproachCase {
    const char* name;
    Vec2 bat; // tiles from the player's feet
};

class BatApproachTest : public ::testing::TestWithParam<ApproachCase> {};

// From wherever it comes at a player standing still, it holds within reach: every strike lands
// until the player has died (a dead player is on a layer no strike looks at).
TEST_P(BatApproachTest, EveryStrikeAtAStillPlayerLands) {
    test::GameLevel level(arenaWithBat(GetParam().bat));
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    level.frames(kApproachFrames);
    const std::int64_t died = level.firstFrameOf("player_died");
    std::vector<std::int64_t> hurts;
    for (const nlohmann::json& e : level.events("player_hurt")) {
        hurts.push_back(e["frame"].get<std::int64_t>());
    }
    int struck = 0;
    for (const nlohmann::json& e : level.events("enemy_attack")) {
        const auto frame = e["frame"].get<std::int64_t>();
        if (died >= 0 && frame > died) {
            break;
        }
        ++struck;
        EXPECT_NE(std::find(hurts.begin(), hurts.end(), frame), hurts.end())
            << "the strike in frame " << frame << " fell short";
    }
    EXPECT_GE(struck, 2);
}

INSTANTIATE_TEST_SUITE_P(Sides, BatApproachTest,
                         ::testing::Values(ApproachCase{"lowFromTheRight", {4.0f, 0.5f}},
                                           ApproachCase{"fromAboveRight", {3.0f, 3.0f}},
                                           ApproachCase{"fromStraightAbove", {0.0f, 4.0f}},
                                           ApproachCase{"fromAboveLeft", {-2.0f, 4.0f}},
                                           ApproachCase{"lowFromTheLeft", {-2.5f, 0.5f}}),
                         CaseName{});

} // namespace
} // namespace sky
