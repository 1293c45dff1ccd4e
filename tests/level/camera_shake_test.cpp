#include "level/camera_shake.hpp"
#include "platform/random.hpp"
#include "support/world_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace sky {
namespace {

// Whoever was hit: the shake routine runs under its object.
class Struck : public Component {};

// A camera with a shake at rest at (3, 5), a struck object to run shakes under, and a generator
// in step with the world's (the world's seed is 0 and nothing else draws from it).
class CameraShakeTest : public test::WorldTest {
protected:
    static constexpr Vec2 kRest{3.0f, 5.0f};
    static constexpr float kMagnitude = 0.5f;
    static constexpr float kDuration = 0.1f; // six frames of 1/60 s
    static constexpr int kShakenFrames = 6;

    GameObject& cameraObject = world.createObject("Main Camera");
    CameraShake& shake = cameraObject.addComponent<CameraShake>();
    Struck& struck = world.createObject("Enemy").addComponent<Struck>();
    Random reference{0};

    void SetUp() override {
        cameraObject.transform().setPosition(kRest);
        frames(1); // a frame has passed, so the game-time delta is one frame
    }
    Vec2 camera() const { return cameraObject.transform().position(); }
    std::size_t running() const { return world.routines().countFor(struck.gameObject().id()); }
    void startShake(float duration, float magnitude = kMagnitude) {
        struck.startRoutine(shake.Shake(duration, magnitude));
    }
    // The camera stands where the reference's next draw puts it around `rest`.
    void expectShakenAround(Vec2 rest, float magnitude = kMagnitude) {
        const float x = reference.range(-1.0f, 1.0f);
        const float y = reference.range(-1.0f, 1.0f);
        EXPECT_FLOAT_EQ(camera().x, rest.x + x * magnitude);
        EXPECT_FLOAT_EQ(camera().y, rest.y + y * magnitude);
    }
};

TEST_F(CameraShakeTest, DisplacesEachFrameForItsDurationThenRestores) {
    startShake(kDuration);
    expectShakenAround(kRest);
    for (int f = 1; f < kShakenFrames; ++f) {
        frames(1);
        SCOPED_TRACE(f);
        expectShakenAround(kRest);
    }
    frames(1);
    EXPECT_EQ(camera(), kRest);
    EXPECT_EQ(running(), 0u);
}

TEST_F(CameraShakeTest, RestoresThePositionItSawAtItsStartEvenIfTheCameraMoved) {
    startShake(kDuration);
    frames(2);
    cameraObject.transform().setPosition({40.0f, 40.0f});
    frames(kShakenFrames);
    EXPECT_EQ(camera(), kRest);
}

TEST_F(CameraShakeTest, ADurationOfZeroEndsAtOnceWithoutMoving) {
    startShake(0.0f);
    EXPECT_EQ(camera(), kRest);
    EXPECT_EQ(running(), 0u);
}

TEST_F(CameraShakeTest, HoldsWhileGameTimeStandsStillAndFinishesAfter) {
    world.setTimeScale(0.0f);
    frames(1);
    startShake(kDuration);
    constexpr int kPausedFrames = 30;
    for (int f = 0; f < kPausedFrames; ++f) {
        SCOPED_TRACE(f);
        expectShakenAround(kRest);
        frames(1);
    }
    expectShakenAround(kRest);
    ASSERT_EQ(running(), 1u);

    world.setTimeScale(1.0f);
    for (int f = 0; f < kShakenFrames; ++f) {
        frames(1);
        expectShakenAround(kRest);
    }
    frames(1);
    EXPECT_EQ(camera(), kRest);
    EXPECT_EQ(running(), 0u);
}

TEST_F(CameraShakeTest, ALaterShakeRestoresTheDisplacedPositionItStartedFrom) {
    constexpr float kShort = 0.05f;
    constexpr float kLong = 0.2f;
    startShake(kShort);
    frames(1);
    const Vec2 displaced = camera();
    ASSERT_NE(displaced, kRest);
    startShake(kLong);
    frames(3);
    EXPECT_EQ(running(), 1u) << "the first shake has ended";
    frames(20);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(camera(), displaced);
}

TEST_F(CameraShakeTest, RemovingTheStruckObjectLeavesTheCameraWhereTheLastStepPutIt) {
    startShake(kDuration);
    frames(2);
    world.destroy(struck.gameObject());
    frames(1);
    const Vec2 left = camera();
    ASSERT_NE(left, kRest);
    frames(kShakenFrames);
    EXPECT_EQ(camera(), left);
}

TEST_F(CameraShakeTest, RemovingTheCameraEndsTheShake) {
    startShake(kDuration);
    world.destroy(cameraObject);
    frames(kShakenFrames + 1);
    EXPECT_EQ(running(), 0u);
}

} // namespace
} // namespace sky
