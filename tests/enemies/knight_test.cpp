#include "enemies/enemy_health.hpp"
#include "enemies/patrol_enemy_movement.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/random.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <cmath>
#include <gtest/gtest.h>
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
constexpr Vec2 kKnightBox{0.7f, 1.1f};
constexpr float kStandY = kKnightBox.y / 2.0f; // the centre of a knight standing on y = 0
constexpr float kSpeed = 2.0f;
constexpr float kAttackSpeed = 0.3f;
constexpr float kAttackDistance = 1.2f;
constexpr float kAttackOffset = 0.7f;
constexpr float kAttackRange = 0.6f;
constexpr float kDamageDelay = 0.2f;
constexpr float kPlayerRay = 2.5f;
constexpr float kDownRay = 0.8f;
constexpr float kSideRay = 0.55f;
constexpr float kCooldown = 1.0f;
constexpr float kFloorLeft = -20.0f;
constexpr float kFloorRight = 20.0f;
// Above the knight's head: off the player ray, well inside the activity radius.
constexpr Vec2 kOverhead{0.0f, 5.0f};
constexpr float kFarther = 0.1f;
constexpr const char* kAttack = "Attack";
constexpr const char* kIdle = "Idle";

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A knight and a player that the cases put wherever they need, frame by frame. The player is a
// fixed box with its health; it does not collide with the knight, so it may stand inside it.
class KnightScene : public test::EnemySceneTest {
protected:
    PatrolEnemyMovement* knight = nullptr;
    Rigidbody2D* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;

    void addKnight(Vec2 at, int facing) {
        drawFirst(facing);
        World::BuildScope build(world);
        GameObject& o = world.createObject("Knight");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        RigidbodySettings settings;
        settings.constraints.freezeRotation = true;
        body = &o.addComponent<Rigidbody2D>(settings);
        o.addComponent<BoxCollider2D>().size = kKnightBox;
        sprite = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        AnimatorController c;
        c.addBool(kIdle).addTrigger(kAttack);
        c.addState({"idle", {}});
        anim->controller = std::make_shared<const AnimatorController>(std::move(c));
        knight = &o.addComponent<PatrolEnemyMovement>();
        knight->speed = kSpeed;
        knight->attackSpeed = kAttackSpeed;
        knight->attackDistance = kAttackDistance;
        knight->attackOffset = kAttackOffset;
        knight->attackRange = kAttackRange;
        knight->damageDelay_ = kDamageDelay;
        knight->playerLayer = 1u << kPlayerLayer;
        knight->Ground = 1u << kGroundLayer;
        knight->RCPlength = kPlayerRay;
        knight->RCDlength = kDownRay;
        knight->RCSlength = kSideRay;
    }

    // The knight standing on a floor at x = 0, the player where the case puts it.
    void standOnFloor(int facing, Vec2 playerFromKnight = kOverhead,
                      float floorRight = kFloorRight) {
        addFloor(kFloorLeft, floorRight);
        addKnight({0.0f, kStandY}, facing);
        addPlayer(Vec2{0.0f, kStandY} + playerFromKnight);
    }

    Vec2 knightAt() const { return knight->transform().position(); }
    void putPlayer(Vec2 fromKnight) { player->transform().setPosition(knightAt() + fromKnight); }
    void frameWithPlayerAt(Vec2 fromKnight) {
        putPlayer(fromKnight);
        frames(1);
    }
    int heading() const {
        const float vx = body->velocity().x;
        return vx > 0.0f ? kRight : (vx < 0.0f ? kLeft : 0);
    }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    bool takeTrigger() {
        const bool fired = anim->GetTrigger(kAttack);
        if (fired) {
            anim->ResetTrigger(kAttack);
        }
        return fired;
    }
    bool idle() const { return anim->GetBool(kIdle); }
};

// ---------------------------------------------------------------- the attack distance

struct DistanceCase {
    const char* name;
    float dx; // the player from the knight, level with it
    int facing;
    bool strikes;
};

class KnightDistanceTest : public KnightScene,
                           public ::testing::WithParamInterface<DistanceCase> {};

// The knight first stands to strike at a player close by, so that it is held still and the
// distance is exact; then the player is held at the case's distance, on its ray, through the
// cooldown and the next wind-up: at the attack distance or nearer it stands and strikes again,
// farther off it walks up to the player.
TEST_P(KnightDistanceTest, StandsToStrikeOnlyAtTheAttackDistanceOrNearer) {
    const DistanceCase& c = GetParam();
    const Vec2 close{0.5f * static_cast<float>(c.facing), 0.0f};
    standOnFloor(-c.facing, close);
    frameWithPlayerAt(close);
    ASSERT_TRUE(idle()) << "the first attack starts at once";
    int attacks = 0;
    for (int i = 0; i < framesFor(kCooldown + kAttackSpeed) + 2; ++i) {
        frameWithPlayerAt({c.dx, 0.0f});
        attacks += takeTrigger() ? 1 : 0;
        if (c.strikes) {
            EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f})) << "frame " << i;
        } else {
            EXPECT_FLOAT_EQ(body->velocity().x, kSpeed * static_cast<float>(c.facing));
            EXPECT_FALSE(idle());
        }
    }
    EXPECT_EQ(idle(), c.strikes);
    EXPECT_EQ(attacks, c.strikes ? 2 : 1) << "the first attack's swing, and a second one";
}

INSTANTIATE_TEST_SUITE_P(
    Distances, KnightDistanceTest,
    ::testing::Values(DistanceCase{"exactlyAtItRight", kAttackDistance, kRight, true},
                      DistanceCase{"exactlyAtItLeft", -kAttackDistance, kLeft, true},
                      DistanceCase{"aTenthFartherRight", kAttackDistance + kFarther, kRight, false},
                      DistanceCase{"aTenthFartherLeft", -kAttackDistance - kFarther, kLeft, false},
                      DistanceCase{"atTheEndOfTheRay", kPlayerRay, kRight, false},
                      DistanceCase{"close", 0.3f, kRight, true}),
    CaseName{});

// Chasing, it closes in to the attack distance and stops there.
TEST_F(KnightScene, WalksUpToThePlayerAndStopsAtTheAttackDistance) {
    standOnFloor(kLeft, {kPlayerRay - kFarther, 0.0f});
    const float playerX = player->transform().position().x;
    for (int i = 0; i < 120; ++i) {
        player->transform().setPosition({playerX, knightAt().y});
        frames(1);
    }
    const float gap = playerX - knightAt().x;
    EXPECT_LE(gap, kAttackDistance);
    EXPECT_GT(gap, kAttackDistance - kSpeed * kFrame - 0.01f);
    EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
}

// ---------------------------------------------------------------- facing

// A player at the knight's own x counts as on its right, unlike the walker's rule.
TEST_F(KnightScene, TakesAPlayerAtItsOwnXToBeOnTheRight) {
    standOnFloor(kLeft, {0.0f, 0.0f});
    for (int i = 0; i < 3; ++i) {
        frameWithPlayerAt({0.0f, 0.0f});
    }
    EXPECT_FALSE(sprite->flipX);
}

// The sprite shows the facing the knight had before it turned to the player: a turn shows a frame
// later.
TEST_F(KnightScene, ShowsATurnToThePlayerBehindItInTheNextFrame) {
    standOnFloor(kRight);
    for (int i = 0; i < 10; ++i) {
        frameWithPlayerAt(kOverhead);
    }
    ASSERT_FALSE(sprite->flipX);
    frameWithPlayerAt({-kPlayerRay + kFarther, 0.0f});
    EXPECT_FALSE(sprite->flipX) << "the turn showed in the frame it was made";
    EXPECT_EQ(heading(), kLeft) << "but it walks toward the player already";
    frames(1);
    EXPECT_TRUE(sprite->flipX);
}

// ---------------------------------------------------------------- ground and walls

// Patrolling it turns back at the edge; chasing a player beyond the edge it walks off it.
TEST_F(KnightScene, TurnsAtAnEdgeOnlyWhileItDoesNotSeeThePlayer) {
    constexpr float kEdge = 1.0f;
    standOnFloor(kRight, kOverhead, kEdge);
    bool turned = false;
    for (int i = 0; i < 60 && !turned; ++i) {
        frameWithPlayerAt(kOverhead);
        turned = heading() == kLeft;
    }
    ASSERT_TRUE(turned) << "it walked off while patrolling";
    EXPECT_LT(knightAt().x, kEdge);

    // The player floats beyond the edge, level with the knight and farther than its attack
    // distance: it chases it off the floor.
    // Past the first frame, which still shows its old facing, its sprite faces the player
    // throughout: it never feels the missing ground and turns from it.
    const float playerX = knightAt().x + kPlayerRay - kFarther;
    for (int i = 0; i < 60; ++i) {
        player->transform().setPosition({playerX, knightAt().y});
        frames(1);
        if (i > 0) {
            EXPECT_FALSE(sprite->flipX) << "frame " << i;
        }
    }
    EXPECT_GT(knightAt().x, kEdge + kKnightBox.x) << "it stopped at the edge while chasing";
}

TEST_F(KnightScene, TurnsBackAtAWallWhilePatrolling) {
    constexpr float kWallLeft = 2.0f;
    addGround(kWallLeft, kWallLeft + 1.0f, 0.0f, 3.0f);
    standOnFloor(kRight);
    bool turned = false;
    for (int i = 0; i < 120 && !turned; ++i) {
        frameWithPlayerAt(kOverhead);
        turned = heading() == kLeft;
    }
    EXPECT_TRUE(turned);
    EXPECT_LE(knightAt().x + kSideRay, kWallLeft + kSpeed * kFrame);
}

// ---------------------------------------------------------------- the rhythm

struct RhythmCase {
    const char* name;
    float attackSpeed;
    float damageDelay;
};

class KnightRhythmTest : public KnightScene, public ::testing::WithParamInterface<RhythmCase> {};

// Attacks start a second apart whatever the wind-up, and each strikes wind-up plus strike delay
// after it starts; a longer attack than the second overlaps the next.
TEST_P(KnightRhythmTest, AttacksASecondApartEachStrikingAfterWindUpAndStrikeDelay) {
    const RhythmCase& c = GetParam();
    constexpr Vec2 kInReach{1.0f, 0.0f};
    standOnFloor(kRight, kInReach);
    knight->attackSpeed = c.attackSpeed;
    knight->damageDelay_ = c.damageDelay;
    health->ExtraLife(); // four lives: three strikes leave the player alive
    constexpr int kAttacks = 3;
    constexpr std::int64_t kFirstStart = 1;
    std::vector<std::int64_t> wantTriggers;
    std::vector<std::int64_t> wantStrikes;
    for (int k = 0; k < kAttacks; ++k) {
        // The cooldown ends in a frame's routines; the next attack starts in the frame after.
        const std::int64_t start = kFirstStart + k * (framesFor(kCooldown) + 1);
        wantTriggers.push_back(start + framesFor(c.attackSpeed));
        wantStrikes.push_back(wantTriggers.back() + framesFor(c.damageDelay));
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
    triggers.resize(std::min<std::size_t>(triggers.size(), kAttacks));
    EXPECT_EQ(triggers, wantTriggers);
    EXPECT_EQ(strikes, wantStrikes);
}

INSTANTIATE_TEST_SUITE_P(WindUps, KnightRhythmTest,
                         ::testing::Values(RhythmCase{"shorterThanTheCooldown", 0.3f, 0.2f},
                                           RhythmCase{"overlapping", 0.8f, 0.5f}),
                         CaseName{});

// It walked into the attack distance while its cooldown ran: it stands there with "Idle" still
// false, until the next attack starts.
TEST_F(KnightScene, StandsWithIdleFalseUntilItsNextAttackAfterClosingIn) {
    constexpr Vec2 kInReach{1.0f, 0.0f};
    constexpr Vec2 kOutOfReach{kAttackDistance + 0.5f, 0.0f};
    standOnFloor(kRight, kInReach);
    frameWithPlayerAt(kInReach);
    ASSERT_TRUE(idle()) << "the first attack starts at once";
    frameWithPlayerAt(kOutOfReach);
    EXPECT_FALSE(idle()) << "it walks after the player";
    const float playerX = knightAt().x + kInReach.x;
    int standing = 0;
    for (; frameNumber() < framesFor(kCooldown); ++standing) {
        player->transform().setPosition({playerX, knightAt().y});
        frames(1);
        EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
        EXPECT_FALSE(idle()) << "frame " << frameNumber();
    }
    EXPECT_GT(standing, 0);
    for (int i = 0; i < 3 && !idle(); ++i) {
        player->transform().setPosition({playerX, knightAt().y});
        frames(1);
    }
    EXPECT_TRUE(idle()) << "the next attack sets it";
}

// The strike comes where the knight stands and faces at its moment, even with the player gone
// from the ray since the wind-up.
TEST_F(KnightScene, StrikesAtTheMomentOfTheStrikeEvenWithThePlayerGone) {
    constexpr Vec2 kInReach{1.0f, 0.0f};
    standOnFloor(kRight, kInReach);
    frameWithPlayerAt(kInReach);
    const int lives = health->lives();
    for (int i = 0; i < framesFor(kAttackSpeed + kDamageDelay); ++i) {
        frameWithPlayerAt(kOverhead);
    }
    EXPECT_EQ(events("enemy_attack").size(), 1u);
    EXPECT_EQ(health->lives(), lives) << "the player was out of the circle";
}

// The player steps behind the knight during the wind-up: it turns, and the blow lands behind,
// on the side it faces at the strike.
TEST_F(KnightScene, StrikesOnTheSideItFacesAtTheStrike) {
    constexpr Vec2 kInFront{1.0f, 0.0f};
    constexpr Vec2 kBehind{-1.0f, 0.0f};
    standOnFloor(kRight, kInFront);
    frameWithPlayerAt(kInFront);
    const int lives = health->lives();
    for (int i = 0; i < framesFor(kAttackSpeed + kDamageDelay); ++i) {
        frameWithPlayerAt(kBehind);
    }
    EXPECT_EQ(health->lives(), lives - 1);
}

// ---------------------------------------------------------------- the real prefab in a level

namespace tiled = test::tiled;

constexpr int kStartColumn = 2;
constexpr int kKnightColumn = 6; // out of its sight of the start while it lands
constexpr int kFloorRow = 3;
constexpr int kKnightGallery = 2;
constexpr int kExtraLives = 2; // the player outlives the strikes the test waits for

// A short floor walled at both ends, the player on it and the knight a tile above it farther on.
nlohmann::json knightYard() {
    const std::string open = "#..........#";
    const Vec2 knightAt{static_cast<float>(kKnightColumn * tiled::kPixels + tiled::kPixels / 2),
                        static_cast<float>((kFloorRow - 1) * tiled::kPixels)};
    return tiled::tiledMap({open, open, open, std::string(open.size(), '#')},
                           {tiled::startOn(kStartColumn, kFloorRow - 1),
                            tiled::point(2, "Knight", knightAt, "knight")},
                           "tiles_stage1");
}

std::vector<std::int64_t> framesOf(const std::vector<nlohmann::json>& events) {
    std::vector<std::int64_t> found;
    for (const nlohmann::json& e : events) {
        found.push_back(e["frame"].get<std::int64_t>());
    }
    return found;
}

// The real knight in a level: it finds the player standing still, comes up to it and hurts it
// once a second with its blows alone; the player's own blows then kill it, which marks its card,
// counts the kill and drops its loot.
TEST(KnightLevelTest, HurtsAStillPlayerEverySecondAndDiesToItsBlowsLeavingLoot) {
    test::GameLevel level(knightYard());
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    const int killedBefore = level.prefs.GetInt(progress::kKilledEnemies);
    auto& lives = *level.player().getComponent<PlayerHealth>();
    for (int i = 0; i < kExtraLives; ++i) {
        lives.ExtraLife();
    }
    constexpr std::size_t kHurts = 3;
    constexpr int kMostFrames = 900;
    for (int i = 0; i < kMostFrames && level.events("player_hurt").size() < kHurts; ++i) {
        level.frames(1);
    }
    const std::vector<std::int64_t> hurts = framesOf(level.events("player_hurt"));
    ASSERT_EQ(hurts.size(), kHurts) << "the knight never came to strike";
    EXPECT_EQ(hurts, framesOf(level.events("enemy_attack"))) << "hurt by anything but its blows";
    for (std::size_t i = 1; i < hurts.size(); ++i) {
        EXPECT_EQ(hurts[i] - hurts[i - 1], framesFor(kCooldown) + 1);
    }

    constexpr int kMostBlows = 30;
    constexpr int kBlowFrames = 20;
    for (int i = 0; i < kMostBlows && level.events("enemy_killed").empty(); ++i) {
        level.world.input().setKey("j", true);
        level.frames(1);
        level.world.input().setKey("j", false);
        level.frames(kBlowFrames);
    }
    const auto killed = level.events("enemy_killed");
    ASSERT_EQ(killed.size(), 1u) << "its blows never killed it";
    EXPECT_EQ(killed.front()["index"], kKnightGallery);
    EXPECT_EQ(level.prefs.GetInt("Enemy " + std::to_string(kKnightGallery)), 1);
    EXPECT_EQ(level.prefs.GetInt(progress::kKilledEnemies), killedBefore + 1);
    EXPECT_FALSE(level.events("item_dropped").empty()) << "it left no loot";
}

} // namespace
} // namespace sky
