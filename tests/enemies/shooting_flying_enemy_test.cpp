#include "enemies/bee_scene.hpp"
#include "platform/debug_shapes.hpp"
#include "progress/progress_keys.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::framesFor;
using namespace test::bee_tuning;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kActivity = 25.0f;
// Farther off than its noticing distance, within its activity radius: it only watches.
constexpr float kWatching = 12.0f;
constexpr float kNear = 5.0f;

struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

using BeeScene = test::BeeSceneTest;

// ---------------------------------------------------------------- waking and noticing

struct DistanceCase {
    const char* name;
    float playerDx; // from the bee, along x, exactly as it computes it
    bool faces;     // it turns to the player on its left
    bool follows;
};

class BeeDistanceTest : public BeeScene, public ::testing::WithParamInterface<DistanceCase> {};

// Held at the case's distance long past its first bomb's time: at 25 or more it does nothing at
// all, not even turn; at its noticing distance it turns but never follows or drops.
TEST_P(BeeDistanceTest, WakesNearerThan25AndNoticesNearerThanItsDistance) {
    const DistanceCase& c = GetParam();
    addBee({0.0f, 0.0f});
    addPortalPlayer({c.playerDx, 0.0f});
    putPlayerExactly(c.playerDx);
    frames(framesFor(kAttackDelay) * 2);
    EXPECT_EQ(beeSprite->flipX, c.faces);
    EXPECT_EQ(beeAt() != (Vec2{0.0f, 0.0f}), c.follows);
    EXPECT_EQ(!dropFrames().empty(), c.follows);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, BeeDistanceTest,
    ::testing::Values(
        DistanceCase{"atTheActivityRadius", -kActivity, false, false},
        DistanceCase{"justInsideTheActivityRadius", -(kActivity - 0.01f), true, false},
        DistanceCase{"atTheNoticingDistance", -kMainDistance, true, false},
        DistanceCase{"justInsideTheNoticingDistance", -(kMainDistance - 0.01f), true, true}),
    CaseName{});

TEST_F(BeeScene, FacesAPlayerOnItsRightUnflippedAndFlipsOnlyWhenItIsRightOfThePlayer) {
    addBee({0.0f, 0.0f});
    addPortalPlayer({kWatching, 0.0f});
    frames(1);
    EXPECT_FALSE(beeSprite->flipX);
    player->transform().setPosition({-kWatching, 0.0f});
    frames(1);
    EXPECT_TRUE(beeSprite->flipX);
    player->transform().setPosition({0.0f, kWatching}); // level with it: not greater, no flip
    frames(1);
    EXPECT_FALSE(beeSprite->flipX);
}

// ---------------------------------------------------------------- the bombs' rhythm

struct RhythmCase {
    const char* name;
    int watchFrames; // frames the player stays out of sight before coming near
};

class BeeRhythmTest : public BeeScene, public ::testing::WithParamInterface<RhythmCase> {};

// The first bomb may come attackDelay after the bee's start, and on the very frame the player is
// noticed if that time has passed; each next one the frame after attackDelay has run out again.
TEST_P(BeeRhythmTest, DropsTheFirstBombOnNoticingOnceItsDelayHasPassedThenEveryDelay) {
    const RhythmCase& c = GetParam();
    addBee({0.0f, 0.0f});
    addPortalPlayer({kWatching, 0.0f});
    frames(c.watchFrames);
    EXPECT_TRUE(dropFrames().empty());
    player->transform().setPosition({kNear, 0.0f});
    const std::int64_t noticed = frameNumber() + 1;
    // Its start's wait began in frame 1 and ends in frame 1 + the delay's frames.
    const std::int64_t firstReady = 1 + framesFor(kAttackDelay) + 1;
    const std::int64_t first = std::max(noticed, firstReady);
    const int kBombs = 3;
    std::vector<std::int64_t> want{first};
    for (int k = 1; k < kBombs; ++k) {
        want.push_back(want.back() + framesFor(kAttackDelay) + 1);
    }
    while (frameNumber() < want.back()) {
        frames(1);
    }
    EXPECT_EQ(dropFrames(), want);
}

INSTANTIATE_TEST_SUITE_P(Watching, BeeRhythmTest,
                         ::testing::Values(RhythmCase{"noticedBeforeTheDelay", 10},
                                           RhythmCase{"noticedJustAsTheDelayEnds", 61},
                                           RhythmCase{"noticedLongAfter", 150}),
                         CaseName{});

TEST_F(BeeScene, EachBombLeavesFromTheBeeAndFiresItsAttackTrigger) {
    addBee({0.0f, 0.0f});
    addPortalPlayer({kNear, 0.0f});
    while (dropFrames().empty()) {
        frames(1);
    }
    EXPECT_TRUE(beeAnim->GetTrigger("Attack"));
    ASSERT_EQ(bombs().size(), 1u);
    EXPECT_EQ(bombs().front()->transform().position(), beeAt());
    EXPECT_EQ(bombs().front()->targetPosition, player->transform().position());
}

struct SoundCase {
    const char* name;
    int sound; // the "Sound" switch
    bool plays;
};

class BeeSoundTest : public BeeScene, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(BeeSoundTest, SoundsItsDropOnItsOwnSourceOnlyWithSoundOn) {
    prefs.SetInt(progress::kSound, GetParam().sound);
    addBee({0.0f, 0.0f});
    addPortalPlayer({kNear, 0.0f});
    while (dropFrames().empty()) {
        frames(1);
    }
    const AudioSource& source = *bee->getComponent<AudioSource>();
    EXPECT_EQ(source.isPlaying(), GetParam().plays);
    if (GetParam().plays) {
        EXPECT_EQ(source.clip, dropClip);
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, BeeSoundTest,
                         ::testing::Values(SoundCase{"on", 1, true}, SoundCase{"off", 0, false}),
                         CaseName{});

// ---------------------------------------------------------------- following

TEST_F(BeeScene, FollowsFromTheFrameAfterNoticingTowardAPointAboveAndBehindThePlayer) {
    addBee({0.0f, 0.0f});
    const Vec2 playerAt{kNear, -1.0f};
    addPortalPlayer(playerAt);
    frames(1); // notices, but does not move yet
    EXPECT_EQ(beeAt(), (Vec2{0.0f, 0.0f}));
    const Vec2 hover = playerAt + kHover;
    const float step = kSpeed * kFrame;
    Vec2 before = beeAt();
    const int arrive = static_cast<int>(hover.length() / step) + 1;
    for (int i = 0; i < arrive; ++i) {
        frames(1);
        const Vec2 moved = beeAt() - before;
        const Vec2 left = hover - before;
        if (left.length() > step) {
            EXPECT_NEAR(moved.length(), step, 1e-4f) << "frame " << i;
            // Straight at the hover point.
            EXPECT_NEAR(moved.x * left.y - moved.y * left.x, 0.0f, 1e-4f) << "frame " << i;
        }
        before = beeAt();
    }
    EXPECT_NEAR(beeAt().x, hover.x, 1e-5f);
    EXPECT_NEAR(beeAt().y, hover.y, 1e-5f);
    frames(10);
    EXPECT_NEAR(beeAt().x, hover.x, 1e-5f);
    EXPECT_NEAR(beeAt().y, hover.y, 1e-5f);
}

// Once it has noticed, the noticing distance no longer counts: only the activity radius does.
TEST_F(BeeScene, KeepsFollowingWithin25RestsBeyondAndResumesWhenThePlayerComesBack) {
    addBee({0.0f, 0.0f});
    addPortalPlayer({kNear, 0.0f});
    frames(5);
    const std::size_t dropped = dropFrames().size();
    putPlayerExactly(kActivity);
    frames(1);
    const Vec2 resting = beeAt();
    frames(framesFor(kAttackDelay) * 2);
    EXPECT_EQ(beeAt(), resting);
    EXPECT_EQ(dropFrames().size(), dropped);
    // Back within 25 but beyond its noticing distance: it flies on, and drops at once.
    player->transform().setPosition(resting + Vec2{kWatching, 0.0f});
    frames(1);
    EXPECT_NEAR((beeAt() - resting).length(), kSpeed * kFrame, 1e-4f);
    ASSERT_EQ(dropFrames().size(), dropped + 1);
    EXPECT_EQ(dropFrames().back(), frameNumber());
}

// ---------------------------------------------------------------- portals and pauses

struct PortalCase {
    const char* name;
    bool noticedBefore; // the player stepped near before the portal flag went up
};

class BeePortalTest : public BeeScene, public ::testing::WithParamInterface<PortalCase> {};

// While the player's portal flag is set the bee neither notices, moves nor drops, though its bomb
// is long due; it only turns to watch. As the flag falls it goes on where it left off.
TEST_P(BeePortalTest, HoldsDetectionMovementAndBombsButKeepsFacing) {
    const PortalCase& c = GetParam();
    addBee({0.0f, 0.0f});
    addPortalPlayer({c.noticedBefore ? kNear : kWatching, 0.0f});
    frames(2);
    movement->onPortal = true;
    player->transform().setPosition({kNear, 0.0f});
    const Vec2 held = beeAt();
    const std::size_t dropped = dropFrames().size();
    const int kHeldFrames = framesFor(kAttackDelay) * 2;
    for (int i = 0; i < kHeldFrames; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        player->transform().setPosition(held + Vec2{side * kNear, 0.0f});
        frames(1);
        EXPECT_EQ(beeSprite->flipX, side < 0.0f) << "frame " << i;
        EXPECT_EQ(beeAt(), held) << "frame " << i;
    }
    EXPECT_EQ(dropFrames().size(), dropped);
    EXPECT_TRUE(bombs().empty());
    movement->onPortal = false;
    frames(1);
    // Noticed now if not before; its bomb, long ready, falls at once.
    ASSERT_EQ(dropFrames().size(), dropped + 1);
    EXPECT_EQ(dropFrames().back(), frameNumber());
    frames(1);
    EXPECT_NE(beeAt(), held);
}

INSTANTIATE_TEST_SUITE_P(Moments, BeePortalTest,
                         ::testing::Values(PortalCase{"whileFollowing", true},
                                           PortalCase{"beforeNoticing", false}),
                         CaseName{});

TEST_F(BeeScene, APauseHoldsItsFlightAndItsBombDelay) {
    addBee({0.0f, 0.0f});
    addPortalPlayer({kNear, 0.0f});
    constexpr int kBeforePause = 20;
    frames(kBeforePause);
    world.setTimeScale(0.0f);
    const Vec2 held = beeAt();
    frames(framesFor(kAttackDelay) * 3);
    EXPECT_EQ(beeAt(), held);
    EXPECT_TRUE(dropFrames().empty());
    world.setTimeScale(1.0f);
    const std::int64_t resumed = frameNumber();
    while (dropFrames().empty()) {
        frames(1);
    }
    // The delay's frames left when the pause came, and not one fewer.
    const std::int64_t left = 1 + framesFor(kAttackDelay) + 1 - kBeforePause;
    EXPECT_EQ(dropFrames().front() - resumed, left);
}

// ---------------------------------------------------------------- its overlay

TEST_F(BeeScene, ShowsItsActivityRadiusAndNoticingDistance) {
    addBee({1.0f, 2.0f});
    addPortalPlayer({kWatching, 0.0f});
    frames(1);
    DebugShapes shapes;
    bee->debugShapes(shapes);
    ASSERT_EQ(shapes.circles.size(), 2u);
    EXPECT_EQ(shapes.circles[0].radius, kActivity);
    EXPECT_EQ(shapes.circles[1].radius, kMainDistance);
    EXPECT_EQ(shapes.circles[1].centre, (Vec2{1.0f, 2.0f}));
}

} // namespace
} // namespace sky
