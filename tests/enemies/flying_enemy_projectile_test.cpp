#include "enemies/bee_scene.hpp"
#include "platform/debug_shapes.hpp"
#include "progress/progress_keys.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::framesFor;
using namespace test::bee_tuning;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kStopDelay = 0.15f;
constexpr float kRemoveDelay = 0.3f;
// Out of every bomb's way and reach unless a case says otherwise.
constexpr Vec2 kAside{-30.0f, 0.0f};

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A bomb on its own, spawned as the bee spawns one, with a player the case places.
class BombScene : public test::BeeSceneTest {
protected:
    FlyingEnemyProjectile* bomb = nullptr;
    GameObject* bombObject = nullptr;

    void drop(Vec2 from, Vec2 target) {
        bomb = &spawnBomb(from, target);
        bombObject = &bomb->gameObject();
    }
    Vec2 bombAt() const { return bomb->transform().position(); }
    bool bombGone() const { return bombs().empty(); }
    std::vector<nlohmann::json> blasts() const { return events("bomb_exploded"); }
    // Frames until the first blast, or -1 within `most`.
    int framesToFirstBlast(int most) {
        for (int i = 1; i <= most; ++i) {
            frames(1);
            if (!blasts().empty()) {
                return i;
            }
        }
        return -1;
    }
};

// ---------------------------------------------------------------- its flight

struct AimCase {
    const char* name;
    Vec2 target; // from the bomb
};

class BombAimTest : public BombScene, public ::testing::WithParamInterface<AimCase> {};

// Its start turns it to the target it was given before it; each frame it flies speed x frame
// time along that line, through the target and on beyond it.
TEST_P(BombAimTest, FliesStraightThroughItsTargetAndOn) {
    const AimCase& c = GetParam();
    addPlayer(kAside);
    const Vec2 from{1.0f, 2.0f};
    drop(from, from + c.target);
    const float distance = c.target.length();
    const Vec2 way = c.target * (1.0f / distance);
    const int frames = static_cast<int>(distance / (kBombSpeed * kFrame)) + 20;
    ASSERT_LT(frames * kFrame, kBombLife);
    for (int i = 1; i <= frames; ++i) {
        BombScene::frames(1);
        const Vec2 flown = bombAt() - from;
        const float along = flown.x * way.x + flown.y * way.y;
        EXPECT_NEAR(along, kBombSpeed * kFrame * static_cast<float>(i), 1e-3f) << "frame " << i;
        EXPECT_NEAR(flown.x * way.y - flown.y * way.x, 0.0f, 1e-3f) << "frame " << i;
    }
    EXPECT_GT((bombAt() - from).length(), distance);
    EXPECT_TRUE(blasts().empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, BombAimTest,
                         ::testing::Values(AimCase{"straightDown", {0.0f, -2.5f}},
                                           AimCase{"downAndBehind", {-1.5f, -2.0f}},
                                           AimCase{"ahead", {3.0f, 0.0f}},
                                           AimCase{"upward", {0.5f, 2.0f}}),
                         CaseName{});

// The bee's bomb aims where the player stood at the drop, not where it stands later: the bomb's
// start turns it to a target set before that start.
TEST_F(BombScene, TheBeesBombAimsWhereThePlayerStoodAtTheDrop) {
    addBee({0.0f, 0.0f});
    const Vec2 stood{4.0f, -3.0f};
    addPortalPlayer(stood);
    while (bombs().empty()) {
        player->transform().setPosition(stood);
        frames(1);
    }
    const Vec2 from = bombs().front()->transform().position();
    player->transform().setPosition(kAside); // gone at once
    frames(3);
    const Vec2 flown = bombs().front()->transform().position() - from;
    const Vec2 aimed = stood - from;
    EXPECT_GT(flown.length(), 0.0f);
    EXPECT_NEAR(flown.x * aimed.y - flown.y * aimed.x, 0.0f, 1e-3f);
    EXPECT_GT(flown.x * aimed.x + flown.y * aimed.y, 0.0f);
}

// ---------------------------------------------------------------- when it bursts

struct LifeCase {
    const char* name;
    float life;
};

class BombLifeTest : public BombScene, public ::testing::WithParamInterface<LifeCase> {};

// With nothing met it bursts in the first frame its flight time is greater than its life.
TEST_P(BombLifeTest, BurstsByItselfOnceItsTimerPassesItsLife) {
    bombLife = GetParam().life;
    addPlayer(kAside);
    drop({0.0f, 0.0f}, {10.0f, 0.0f});
    const int want = static_cast<int>(std::floor(bombLife / kFrame)) + 1;
    ASSERT_EQ(framesToFirstBlast(want + 5), want);
    EXPECT_FALSE(blasts().front()["hit"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Lives, BombLifeTest,
                         ::testing::Values(LifeCase{"short", 0.26f}, LifeCase{"usual", 0.51f},
                                           LifeCase{"long", 1.01f}),
                         CaseName{});

struct BlastCase {
    const char* name;
    float gap; // from the blast point to the player's box, across
    bool hurts;
};

class BombBlastTest : public BombScene, public ::testing::WithParamInterface<BlastCase> {};

// It bursts where it meets the ground and hurts a player only within its blast radius of there.
TEST_P(BombBlastTest, BurstsOnTheGroundAndHurtsOnlyAPlayerWithinItsRange) {
    const BlastCase& c = GetParam();
    constexpr float kGroundTop = 0.0f;
    addGround(-10.0f, 10.0f, -1.0f, kGroundTop);
    // Straight down onto x = 0: its circle meets the ground top with its centre a radius above.
    const Vec2 blastAt{0.0f, kGroundTop + kBombRadius};
    addPlayer({blastAt.x + c.gap + test::kPlayerBox.x / 2.0f, blastAt.y});
    drop({0.0f, 2.0f}, {0.0f, -5.0f});
    ASSERT_GT(framesToFirstBlast(60), 0);
    const nlohmann::json first = blasts().front();
    EXPECT_NEAR(first["x"].get<float>(), blastAt.x, 1e-4f);
    EXPECT_NEAR(first["y"].get<float>(), blastAt.y, kBombSpeed * kFrame);
    EXPECT_EQ(first["hit"].get<bool>(), c.hurts);
    EXPECT_EQ(events("player_hurt").size(), c.hurts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BombBlastTest,
                         ::testing::Values(BlastCase{"justWithin", kBlastRange - 0.05f, true},
                                           BlastCase{"justBeyond", kBlastRange + 0.05f, false}),
                         CaseName{});

TEST_F(BombScene, BurstsOnAPlayerInItsWay) {
    addPlayer({0.0f, 0.0f});
    drop({0.0f, 3.0f}, {0.0f, 0.0f});
    const int want = static_cast<int>(
        std::ceil((3.0f - test::kPlayerBox.y / 2.0f - kBombRadius) / (kBombSpeed * kFrame)));
    const int took = framesToFirstBlast(60);
    ASSERT_GT(took, 0);
    EXPECT_NEAR(took, want, 1);
    EXPECT_TRUE(blasts().front()["hit"].get<bool>());
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
}

// What enemies shoot passes through them: the bomb starts inside its bee and flies through
// another on its way.
TEST_F(BombScene, PassesThroughEnemies) {
    addPlayer(kAside);
    addBee({0.0f, 0.0f});
    addBee({0.0f, -1.5f});
    drop({0.0f, 0.0f}, {0.0f, -10.0f});
    EXPECT_EQ(framesToFirstBlast(framesFor(0.9f)), -1);
}

struct SoundCase {
    const char* name;
    int sound; // the "Sound" switch
    bool plays;
};

class BombSoundTest : public BombScene, public ::testing::WithParamInterface<SoundCase> {};

// One bang for the bomb at its first blast, on its own source, only with sound on.
TEST_P(BombSoundTest, BangsAtItsFirstBlastOnlyWithSoundOn) {
    prefs.SetInt(progress::kSound, GetParam().sound);
    bombLife = 0.05f;
    addPlayer(kAside);
    drop({0.0f, 0.0f}, {10.0f, 0.0f});
    ASSERT_GT(framesToFirstBlast(30), 0);
    const AudioSource& source = *bombObject->getComponent<AudioSource>();
    EXPECT_EQ(source.isPlaying(), GetParam().plays);
    if (GetParam().plays) {
        EXPECT_EQ(source.clip, blastClip);
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, BombSoundTest,
                         ::testing::Values(SoundCase{"on", 1, true}, SoundCase{"off", 0, false}),
                         CaseName{});

// ---------------------------------------------------------------- its last moments

// After the first blast it flies on for 0.15 s, bursting again as its timer is still past its
// life, then stands; it is removed 0.3 s after the first blast whatever blasts followed.
TEST_F(BombScene, FliesOnAfterItsFirstBlastThenStopsAndGoesAtItsFirstRemoval) {
    bombLife = 0.05f;
    addPlayer(kAside);
    drop({0.0f, 0.0f}, {10.0f, 0.0f});
    ASSERT_GT(framesToFirstBlast(30), 0);
    const std::int64_t first = frameNumber();
    const int flyOn = framesFor(kStopDelay);
    float before = bombAt().x;
    for (int i = 1; i <= flyOn; ++i) {
        frames(1);
        EXPECT_GT(bombAt().x, before) << "frame " << i;
        before = bombAt().x;
    }
    // The stop routine ends in the routine phase of this frame: the next one no longer flies.
    EXPECT_EQ(blasts().size(), static_cast<std::size_t>(flyOn + 1));
    // A delayed removal counts the frame that asked for it.
    const std::int64_t removal = first + framesFor(kRemoveDelay) - 1;
    std::int64_t removedAt = -1;
    while (removedAt < 0 && frameNumber() < removal + 5) {
        frames(1);
        if (bombGone()) {
            removedAt = frameNumber();
        } else {
            EXPECT_EQ(bombAt().x, before);
        }
    }
    EXPECT_EQ(removedAt, removal);
    EXPECT_EQ(blasts().size(), static_cast<std::size_t>(flyOn + 1));
    EXPECT_TRUE(blasts().front()["first"].get<bool>());
    EXPECT_FALSE(blasts().back()["first"].get<bool>());
}

TEST_F(BombScene, BurstsAgainOnWhatItMeetsInItsLastMomentsAndHurtsThere) {
    addGround(-10.0f, 10.0f, -1.0f, 0.0f);
    // Struck by the ground first, it flies on into the player just below the ground's top.
    addPlayer({0.0f, -0.4f});
    health->ExtraLife();
    drop({0.0f, 1.0f}, {0.0f, -5.0f});
    ASSERT_GT(framesToFirstBlast(60), 0);
    frames(framesFor(kStopDelay));
    std::size_t later = 0;
    for (const nlohmann::json& b : blasts()) {
        later += b["first"].get<bool>() ? 0u : 1u;
    }
    EXPECT_GE(later, 1u);
    EXPECT_TRUE(blasts().back()["hit"].get<bool>());
}

TEST_F(BombScene, APauseHoldsItsFlightItsLifeItsStopAndItsRemoval) {
    bombLife = 0.2f;
    addPlayer(kAside);
    drop({0.0f, 0.0f}, {10.0f, 0.0f});
    frames(5);
    world.setTimeScale(0.0f);
    const Vec2 held = bombAt();
    frames(120);
    EXPECT_EQ(bombAt(), held);
    EXPECT_TRUE(blasts().empty());
    world.setTimeScale(1.0f);
    ASSERT_GT(framesToFirstBlast(30), 0);
    frames(2);
    world.setTimeScale(0.0f);
    const Vec2 bursting = bombAt();
    const std::size_t count = blasts().size();
    frames(120);
    EXPECT_FALSE(bombGone());
    EXPECT_EQ(bombAt(), bursting);
    EXPECT_EQ(blasts().size(), count);
    world.setTimeScale(1.0f);
    frames(framesFor(kRemoveDelay));
    EXPECT_TRUE(bombGone());
}

TEST_F(BombScene, ShowsItsBlastRadiusWhereItFlies) {
    addPlayer(kAside);
    drop({1.0f, 2.0f}, {1.0f, -5.0f});
    frames(3);
    DebugShapes shapes;
    bomb->debugShapes(shapes);
    ASSERT_EQ(shapes.circles.size(), 1u);
    EXPECT_EQ(shapes.circles[0].radius, kBlastRange);
    EXPECT_EQ(shapes.circles[0].centre, bombAt());
}

} // namespace
} // namespace sky
