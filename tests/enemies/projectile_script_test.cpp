#include "enemies/projectile_script.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/transform.hpp"
#include "turret_scene.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::framesFor;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kAttackRange = test::TurretSceneTest::kAttackRange;

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

class ProjectileTest : public test::TurretSceneTest {
protected:
    void SetUp() override {
        TurretSceneTest::SetUp();
        addPlayer({-10.0f, 20.0f}); // within a turret's range, out of every flight's way
    }
};

// ---------------------------------------------------------------- flight

struct FlightCase {
    const char* name;
    float direction;
    float speed;
};

class ProjectileFlightTest : public ProjectileTest,
                             public ::testing::WithParamInterface<FlightCase> {};

// Its velocity is set every frame, so however long it flies it keeps its height and its speed.
TEST_P(ProjectileFlightTest, FliesLevelAtSpeedTimesDirection) {
    const FlightCase& c = GetParam();
    projectileSettings.speed = c.speed;
    ProjectileScript& p = addLoneProjectile({0.0f, 3.0f}, c.direction);
    constexpr int kFrames = 90;
    frames(1);
    const Vec2 from = p.transform().position();
    frames(kFrames);
    const Vec2 to = p.transform().position();
    EXPECT_NEAR(to.x - from.x, c.speed * c.direction * kFrames * kFrame, 1e-3f);
    EXPECT_FLOAT_EQ(to.y, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Directions, ProjectileFlightTest,
                         ::testing::Values(FlightCase{"right", 1.0f, 6.0f},
                                           FlightCase{"left", -1.0f, 6.0f},
                                           FlightCase{"fastLeft", -1.0f, 35.0f}),
                         CaseName{});

// ---------------------------------------------------------------- the sprite's flip

struct FlipCase {
    const char* name;
    float direction;
    bool reverseRotation;
    bool flipped;
};

class ProjectileFlipTest : public ProjectileTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(ProjectileFlipTest, FlipsByDirectionAndReverseRotationAtItsStart) {
    const FlipCase& c = GetParam();
    projectileSettings.reverseRotation = c.reverseRotation;
    ProjectileScript& p = addLoneProjectile({0.0f, 3.0f}, c.direction);
    frames(1);
    EXPECT_EQ(p.getComponent<SpriteRenderer>()->flipX, c.flipped);
}

INSTANTIATE_TEST_SUITE_P(Rule, ProjectileFlipTest,
                         ::testing::Values(FlipCase{"rightAsDrawn", 1.0f, false, false},
                                           FlipCase{"rightReversed", 1.0f, true, true},
                                           FlipCase{"leftAsDrawn", -1.0f, false, true},
                                           FlipCase{"leftReversed", -1.0f, true, false}),
                         CaseName{});

// ---------------------------------------------------------------- bursts

struct BurstCase {
    const char* name;
    float aboveTheLine; // where a player box stands over the wall the projectile meets
    bool hurt;
};

class ProjectileWallBurstTest : public ProjectileTest,
                                public ::testing::WithParamInterface<BurstCase> {};

// A projectile from a turret meets a wall and bursts there: only a player within its attack range
// of that point is hurt, even one it never touched.
TEST_P(ProjectileWallBurstTest, HurtsAPlayerWithinItsRangeOfTheBurst) {
    const BurstCase& c = GetParam();
    constexpr float kWallX = 6.0f;
    addGround(kWallX, kWallX + 1.0f, -2.0f, 0.6f);
    addTurret({0.0f, 0.5f});
    // The player's box stands on the wall, its bottom edge this far over the line of flight.
    player->transform().setPosition(
        {kWallX + 0.3f, 0.5f + c.aboveTheLine + test::kPlayerBox.y / 2});
    seconds(6.0f);
    const auto bursts = events("projectile_burst");
    ASSERT_FALSE(bursts.empty());
    EXPECT_TRUE(bursts.front()["contact"].get<bool>());
    EXPECT_NEAR(bursts.front()["x"].get<float>(), kWallX - kRadius, kSpeed * kFrame + 0.01f);
    EXPECT_EQ(livesLost() > 0, c.hurt);
    EXPECT_EQ(bursts.front()["hit"].get<int>() > 0, c.hurt);
}

INSTANTIATE_TEST_SUITE_P(Heights, ProjectileWallBurstTest,
                         ::testing::Values(BurstCase{"wellWithin", 0.3f, true},
                                           BurstCase{"justWithin", kAttackRange - 0.05f, true},
                                           BurstCase{"justBeyond", kAttackRange + 0.05f, false}),
                         CaseName{});

// A burst at the end of its life hurts no one, even a player standing right by it.
TEST_F(ProjectileTest, ATimedOutBurstHurtsNoOneAndComesOnceItsLifeIsOver) {
    // Its life ends between two frames: the 31st frame of flight is the first past it.
    constexpr float kLifeBetweenFrames = 0.51f;
    constexpr int kFramesOfFlight = 31;
    projectileSettings.life = kLifeBetweenFrames;
    projectileSettings.speed = 0.0f;
    addTurret({0.0f, 0.5f});
    player->transform().setPosition({0.0f, 0.5f + 0.3f + test::kPlayerBox.y / 2});
    std::int64_t released = -1;
    while (events("projectile_burst").empty() && world.time().frameCount < 600) {
        frames(1);
        if (released < 0 && !events("enemy_attack").empty()) {
            released = world.time().frameCount;
        }
    }
    const auto bursts = events("projectile_burst");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FALSE(bursts.front()["contact"].get<bool>());
    EXPECT_EQ(bursts.front()["hit"], 0);
    EXPECT_EQ(livesLost(), 0);
    // It flies from the frame after its release.
    EXPECT_EQ(bursts.front()["frame"].get<std::int64_t>() - released, kFramesOfFlight);
}

// The first contact stops it: a projectile left flying on its own goes through a second player
// without hurting it.
TEST_F(ProjectileTest, AStoppedProjectileIgnoresFurtherContacts) {
    PlayerHealth& first = addStandIn({3.0f, 0.0f}, "First");
    PlayerHealth& second = addStandIn({7.0f, 0.0f}, "Second");
    ProjectileScript& p = addLoneProjectile({0.0f, 0.0f}, 1.0f);
    seconds(2.0f);
    ASSERT_GT(p.transform().position().x, 8.0f) << "it did not fly past the second";
    EXPECT_TRUE(p.stopped());
    EXPECT_EQ(livesLost(first), 1);
    EXPECT_EQ(livesLost(second), 0);
}

// ---------------------------------------------------------------- tunnelling

struct TunnelCase {
    const char* name;
    float speed;
    Vec2 size; // what stands in its way
    bool player;
};

class ProjectileTunnelTest : public ProjectileTest,
                             public ::testing::WithParamInterface<TunnelCase> {};

// Even at the fastest speed a level may give, a projectile never steps past a one-tile wall or
// the player's box between two physics steps.
TEST_P(ProjectileTunnelTest, BurstsAtWhatStandsInItsWayAtAnySpeedALevelMayGive) {
    const TunnelCase& c = GetParam();
    projectileSettings.speed = c.speed;
    constexpr float kAt = 10.0f;
    if (c.player) {
        player->transform().setPosition({kAt, 0.5f});
    } else {
        addGround(kAt - c.size.x / 2, kAt + c.size.x / 2, 0.5f - c.size.y / 2, 0.5f + c.size.y / 2);
    }
    addTurret({0.0f, 0.5f});
    const int most = framesFor(2.5f + kAt / c.speed) + 2;
    for (int i = 0; i < most && events("projectile_burst").empty(); ++i) {
        frames(1);
    }
    const auto bursts = events("projectile_burst");
    ASSERT_EQ(bursts.size(), 1u) << "it passed through";
    // Touching it, never past its far side.
    EXPECT_LT(bursts.front()["x"].get<float>(), kAt + c.size.x / 2 + kRadius);
    EXPECT_TRUE(bursts.front()["contact"].get<bool>());
    EXPECT_EQ(livesLost() > 0, c.player);
}

// The prefab's fastest projectile speed.
constexpr float kFastest = 40.0f;

INSTANTIATE_TEST_SUITE_P(
    Speeds, ProjectileTunnelTest,
    ::testing::Values(TunnelCase{"wallAtTheTestSpeed", 6.0f, {1.0f, 1.0f}, false},
                      TunnelCase{"wallAtTheFastest", kFastest, {1.0f, 1.0f}, false},
                      TunnelCase{"playerAtTheFastest", kFastest, test::kPlayerBox, true}),
    CaseName{});

// ---------------------------------------------------------------- the overlay

TEST_F(ProjectileTest, ShowsItsHitRadiusWhereItIsOnlyWhileItFlies) {
    RangedEnemyMovement& turret = addTurret({0.0f, 0.5f});
    DebugShapes shapes;
    // Circles of its hit radius away from the turret, which shows one where its shots leave.
    auto flying = [&shapes, &turret] {
        const Vec2 home = turret.transform().position();
        std::vector<Vec2> found;
        for (const auto& c : shapes.circles) {
            if (c.radius == kAttackRange && (c.centre.x != home.x || c.centre.y != home.y)) {
                found.push_back(c.centre);
            }
        }
        return found;
    };
    frames(1);
    collectDebugShapes(world, shapes);
    EXPECT_TRUE(flying().empty());
    seconds(3.0f);
    ASSERT_EQ(events("enemy_attack").size(), 1u);
    collectDebugShapes(world, shapes);
    const Vec2 at = turret.projectiles().front()->transform().position();
    ASSERT_EQ(flying().size(), 1u);
    EXPECT_FLOAT_EQ(flying().front().x, at.x);
    EXPECT_FLOAT_EQ(flying().front().y, at.y);
}

} // namespace
} // namespace sky
