#include "enemies/enemy_health.hpp"
#include "enemies/projectile_script.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/particle_system.hpp"
#include "platform/transform.hpp"
#include "support/game_level.hpp"
#include "support/test_paths.hpp"
#include "turret_scene.hpp"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kAttackDelay = 2.0f;
constexpr float kProjectileDelay = 0.5f;
// From coming into range to the first release, and from one release to the next, in frames of
// fixed time; each may come a frame late.
constexpr int kFirstRelease = 150;
constexpr int kCycle = 120;
constexpr int kPool = RangedEnemyMovement::kPoolSize;
// Out of every flight's way, and well within range of a turret at the origin.
constexpr Vec2 kAside{-10.0f, 20.0f};

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

class TurretTest : public test::TurretSceneTest {
protected:
    RangedEnemyMovement* turret = nullptr;

    void turretAndPlayer(Vec2 playerAt, float direction = 1.0f) {
        turret = &addTurret({0.0f, 0.5f}, direction);
        turret->attackDelay = kAttackDelay;
        turret->projectileDelay = kProjectileDelay;
        addPlayer(playerAt);
    }

    // The frames of the releases so far, and the slots they fired.
    std::vector<std::int64_t> releaseFrames() const {
        std::vector<std::int64_t> found;
        for (const nlohmann::json& e : events("enemy_attack")) {
            found.push_back(e["frame"].get<std::int64_t>());
        }
        return found;
    }
    std::vector<int> releasedSlots() const {
        std::vector<int> found;
        for (const nlohmann::json& e : events("enemy_attack")) {
            found.push_back(e["slot"].get<int>());
        }
        return found;
    }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    void runUntilReleases(std::size_t count, int most = 2000) {
        for (int i = 0; i < most && releaseFrames().size() < count; ++i) {
            frames(1);
        }
    }
};

// ---------------------------------------------------------------- range

struct RangeCase {
    const char* name;
    Vec2 player;
    bool counts;
};

class TurretRangeTest : public TurretTest, public ::testing::WithParamInterface<RangeCase> {};

// Strictly nearer than 30 in the plane: at 30 exactly the timers never move.
TEST_P(TurretRangeTest, CountsOnlyWhileThePlayerIsNearerThan30) {
    const RangeCase& c = GetParam();
    turretAndPlayer(c.player + Vec2{0.0f, 0.5f});
    frames(kFirstRelease + kCycle + 2);
    EXPECT_EQ(takeAttack(*turret), c.counts);
    EXPECT_EQ(releaseFrames().size(), c.counts ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Distances, TurretRangeTest,
                         ::testing::Values(RangeCase{"exactly30Ahead", {30.0f, 0.0f}, false},
                                           RangeCase{"exactly30Aslant", {-18.0f, 24.0f}, false},
                                           RangeCase{"justInsideAhead", {29.9f, 0.0f}, true},
                                           RangeCase{"justInsideBehind", {-29.9f, 0.0f}, true},
                                           RangeCase{"farAway", {0.0f, 100.0f}, false}),
                         CaseName{});

// ---------------------------------------------------------------- rhythm

TEST_F(TurretTest, FirstReleaseAbout2Point5AfterThePlayerComesNearThenEvery2) {
    turretAndPlayer({40.0f, 20.0f});
    frames(30);
    ASSERT_TRUE(releaseFrames().empty());
    const std::int64_t cameNear = frameNumber() + 1;
    player->transform().setPosition(kAside);
    runUntilReleases(kPool + 2);
    const std::vector<std::int64_t> released = releaseFrames();
    ASSERT_EQ(released.size(), static_cast<std::size_t>(kPool + 2));
    const std::int64_t first = released.front() - cameNear + 1;
    EXPECT_GE(first, kFirstRelease);
    EXPECT_LE(first, kFirstRelease + 1);
    for (std::size_t k = 1; k < released.size(); ++k) {
        const std::int64_t gap = released[k] - released[k - 1];
        EXPECT_GE(gap, kCycle) << "release " << k;
        EXPECT_LE(gap, kCycle + 1) << "release " << k;
    }
}

// With attackDelay shorter than projectileDelay a second "Attack" comes while the first waits:
// the release still follows the first start.
TEST_F(TurretTest, AnAttackStartedWhileOneIsPendingDoesNotPutItsReleaseOff) {
    turretAndPlayer(kAside);
    turret->attackDelay = 0.5f;
    turret->projectileDelay = 1.0f;
    std::vector<std::int64_t> attacks;
    for (int i = 0; i < 150 && releaseFrames().empty(); ++i) {
        frames(1);
        if (takeAttack(*turret)) {
            attacks.push_back(frameNumber());
        }
    }
    ASSERT_GE(attacks.size(), 2u) << "a second attack came while the first was pending";
    ASSERT_EQ(releaseFrames().size(), 1u);
    const std::int64_t wait = releaseFrames().front() - attacks.front();
    EXPECT_GE(wait, test::framesFor(1.0f) - 1);
    EXPECT_LE(wait, test::framesFor(1.0f));
}

// ---------------------------------------------------------------- what holds the timers

struct HoldCase {
    const char* name;
    int at;      // frames after the player came near
    bool paused; // time scale 0 rather than the player at exactly 30
};

class TurretHoldTest : public TurretTest, public ::testing::WithParamInterface<HoldCase> {};

// Both timers hold still: the one counting to the attack and the one counting to the release.
// The release comes exactly as late as the hold was long.
TEST_P(TurretHoldTest, AHoldPutsTheReleaseOffByItsLength) {
    const HoldCase& c = GetParam();
    constexpr int kHeld = 90;
    turretAndPlayer(kAside);
    frames(c.at);
    if (c.paused) {
        world.setTimeScale(0.0f);
    } else {
        player->transform().setPosition({-30.0f, 0.5f});
    }
    frames(kHeld);
    EXPECT_TRUE(releaseFrames().empty());
    world.setTimeScale(1.0f);
    player->transform().setPosition(kAside);
    runUntilReleases(1);
    ASSERT_EQ(releaseFrames().size(), 1u);
    const std::int64_t counted = releaseFrames().front() - kHeld;
    EXPECT_GE(counted, kFirstRelease);
    EXPECT_LE(counted, kFirstRelease + 1);
}

INSTANTIATE_TEST_SUITE_P(Holds, TurretHoldTest,
                         ::testing::Values(HoldCase{"awayWhileCounting", 60, false},
                                           HoldCase{"awayWhileThePendingShotWaits", 135, false},
                                           HoldCase{"pausedWhileCounting", 60, true},
                                           HoldCase{"pausedWhileThePendingShotWaits", 135, true}),
                         CaseName{});

// ---------------------------------------------------------------- the pool

TEST_F(TurretTest, BuildsFiveSlotsOnceAtItsStartAsItsOwnChildren) {
    turretAndPlayer(kAside);
    frames(1);
    ASSERT_EQ(turret->projectiles().size(), static_cast<std::size_t>(kPool));
    ASSERT_EQ(turret->explosions().size(), static_cast<std::size_t>(kPool));
    for (int k = 0; k < kPool; ++k) {
        GameObject& proj = *turret->projectiles()[static_cast<std::size_t>(k)];
        GameObject& burst = *turret->explosions()[static_cast<std::size_t>(k)];
        EXPECT_FALSE(proj.activeSelf()) << "slot " << k;
        EXPECT_TRUE(burst.activeSelf()) << "slot " << k;
        EXPECT_FALSE(burst.getComponent<ParticleSystem>()->isPlaying()) << "slot " << k;
        EXPECT_EQ(proj.transform().parent(), &turret->transform());
        EXPECT_EQ(burst.transform().parent(), &turret->transform());
        EXPECT_EQ(proj.getComponent<ProjectileScript>()->enemy, &turret->gameObject());
    }
    const std::size_t objects = world.objectCount();
    const std::vector<GameObject*> pool = turret->projectiles();
    runUntilReleases(kPool + 2);
    EXPECT_EQ(world.objectCount(), objects) << "a release made objects";
    EXPECT_EQ(turret->projectiles(), pool);
}

// Nothing stops the first projectile: its slot's next turn pulls it back to the turret in
// flight and fires it again, and the slots go round in turn.
TEST_F(TurretTest, TheSixthReleaseTakesTheFirstSlotBackEvenInFlight) {
    projectileSettings.life = 60.0f;
    turretAndPlayer(kAside);
    runUntilReleases(kPool);
    GameObject& first = *turret->projectiles().front();
    ASSERT_TRUE(first.activeSelf());
    ASSERT_GT(first.transform().position().x, 20.0f);
    runUntilReleases(kPool + 1);
    EXPECT_EQ(releasedSlots(), (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(first.activeSelf());
    EXPECT_NEAR(first.transform().position().x, 0.0f, kSpeed * kFrame * 2.0f);
    EXPECT_TRUE(events("projectile_burst").empty());
    EXPECT_EQ(turret->nextSlot(), 1);
}

// A projectile that bursts puts the burst of the slot that fires next where it burst, not the
// burst of its own slot.
TEST_F(TurretTest, ABurstUsesTheSlotThatFiresNext) {
    constexpr float kWallX = 6.0f;
    addGround(kWallX, kWallX + 1.0f, -2.0f, 2.0f);
    turretAndPlayer(kAside);
    runUntilReleases(1);
    for (int i = 0; i < kCycle && events("projectile_burst").empty(); ++i) {
        frames(1);
    }
    const auto bursts = events("projectile_burst");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts.front()["projectile"], 0);
    EXPECT_EQ(bursts.front()["slot"], 1);
    for (int k = 0; k < kPool; ++k) {
        const GameObject& burst = *turret->explosions()[static_cast<std::size_t>(k)];
        const bool used = k == 1;
        EXPECT_EQ(burst.getComponent<ParticleSystem>()->isPlaying(), used) << "slot " << k;
        EXPECT_NEAR(burst.transform().position().x, used ? kWallX - kRadius : 0.0f,
                    kSpeed * kFrame + 0.01f)
            << "slot " << k;
    }
    EXPECT_FALSE(turret->projectiles().front()->activeSelf());
}

TEST_F(TurretTest, ABurstNeverUsesAnotherTurretsBurst) {
    constexpr float kWallX = 6.0f;
    addGround(kWallX, kWallX + 1.0f, -2.0f, 2.0f);
    turretAndPlayer(kAside);
    RangedEnemyMovement& other = addTurret({-3.0f, 8.0f}, -1.0f, "Other turret");
    other.attackDelay = 100.0f;
    runUntilReleases(1);
    for (int i = 0; i < kCycle && events("projectile_burst").empty(); ++i) {
        frames(1);
    }
    ASSERT_EQ(events("projectile_burst").size(), 1u);
    for (const GameObject* burst : other.explosions()) {
        EXPECT_FALSE(burst->getComponent<ParticleSystem>()->isPlaying());
        EXPECT_FLOAT_EQ(burst->transform().position().x, -3.0f);
    }
    EXPECT_TRUE(turret->explosions()[1]->getComponent<ParticleSystem>()->isPlaying());
}

TEST_F(TurretTest, ItsPoolsGoWithIt) {
    turretAndPlayer(kAside);
    runUntilReleases(2);
    std::vector<GameObject::Id> pool;
    for (const GameObject* o : turret->projectiles()) {
        pool.push_back(o->id());
    }
    for (const GameObject* o : turret->explosions()) {
        pool.push_back(o->id());
    }
    world.destroy(turret->gameObject());
    frames(1);
    for (GameObject::Id id : pool) {
        EXPECT_EQ(world.object(id), nullptr);
    }
}

// ---------------------------------------------------------------- the overlay

class TurretOverlayTest : public TurretTest, public ::testing::WithParamInterface<float> {};

TEST_P(TurretOverlayTest, ShowsItsRangeItsFiringLineAndItsBurstsReach) {
    const float direction = GetParam();
    turretAndPlayer(kAside, direction);
    frames(1);
    DebugShapes shapes;
    turret->debugShapes(shapes);
    ASSERT_EQ(shapes.circles.size(), 2u);
    EXPECT_EQ(shapes.circles[0].radius, RangedEnemyMovement::kRange);
    EXPECT_FLOAT_EQ(shapes.circles[0].centre.y, 0.5f);
    // Where its shots leave from, the reach of their bursts.
    EXPECT_EQ(shapes.circles[1].radius, kAttackRange);
    EXPECT_FLOAT_EQ(shapes.circles[1].centre.x, 0.0f);
    ASSERT_EQ(shapes.segments.size(), 1u);
    EXPECT_FLOAT_EQ(shapes.segments.front().from.x, 0.0f);
    EXPECT_FLOAT_EQ(shapes.segments.front().to.x, direction * RangedEnemyMovement::kRange);
    EXPECT_FLOAT_EQ(shapes.segments.front().to.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, TurretOverlayTest, ::testing::Values(1.0f, -1.0f));

// ---------------------------------------------------------------- the horned goblin in a level

// The turret map of the end-to-end test, its death played in the test's own frames: the pools go
// with it when it is removed, 3 s after it dies.
TEST(HornedGoblinLevelTest, ItsPoolsGoWithItThreeSecondsAfterItsDeath) {
    std::ifstream file(std::string(test::sourceDir()) + "/tests/e2e/levels/turret.tmj");
    test::GameLevel level(nlohmann::json::parse(file));
    level.frames(1);
    GameObject& goblin = level.object("turret");
    auto& turret = *goblin.getComponent<RangedEnemyMovement>();
    ASSERT_EQ(turret.projectiles().size(), static_cast<std::size_t>(kPool));
    std::vector<GameObject::Id> pool;
    for (const GameObject* o : turret.projectiles()) {
        pool.push_back(o->id());
    }
    for (const GameObject* o : turret.explosions()) {
        pool.push_back(o->id());
    }
    level.seconds(3.0f); // a bone is out
    goblin.getComponent<EnemyHealth>()->Damage(100);
    level.seconds(2.9f);
    for (GameObject::Id id : pool) {
        ASSERT_NE(level.world.object(id), nullptr) << "gone before the turret";
    }
    level.seconds(0.2f);
    for (GameObject::Id id : pool) {
        EXPECT_EQ(level.world.object(id), nullptr);
    }
    EXPECT_EQ(level.world.find("turret"), nullptr);
}

} // namespace
} // namespace sky
