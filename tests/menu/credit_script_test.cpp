/*
 * Drives one scrolling credits text frame by frame and checks its local height against a fixed
 * speed. The fixture hangs the text under a displaced parent, and the tests switch start_ by hand,
 * run frames and compare local and world positions. Stopping and starting over both lead back to
 * the local start position.
 */
#include "menu/credit_script.hpp"
#include "platform/game_time.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr Vec2 kParentAt{100.0f, 50.0f};
constexpr Vec2 kStartLocal{5.0f, 0.0f};

// Credits under a parent of scale 1 away from the origin, starting at local height 0.
class CreditScriptTest : public test::WorldTest {
protected:
    CreditScript* credits = nullptr;

    void SetUp() override {
        GameObject& parent = world.createObject("Credits canvas");
        parent.transform().setPosition(kParentAt);
        GameObject& text = parent.createChild("Credits text");
        text.transform().setLocalPosition(kStartLocal);
        credits = &text.addComponent<CreditScript>();
    }
    Vec2 local() const { return credits->transform().localPosition(); }
    Vec2 position() const { return credits->transform().position(); }
};

TEST_F(CreditScriptTest, RunningCreditsPassTheTopAfterAboutEightPointSevenSecondsAndStartOver) {
    credits->start_ = true;
    // Zero doubles as "no restart seen": it keeps the loop searching and, if 600 frames pass
    // without a drop in height, makes the time check below fail.
    int restartFrame = 0;
    float previous = local().y;
    for (int frame = 1; frame <= 600 && restartFrame == 0; ++frame) {
        frames(1);
        if (local().y < previous) {
            restartFrame = frame;
        } else {
            // At 60 frames a second a step is 150 / 60 = 2.5 units, so 1300 units take 520 frames,
            // inside the 600 allowed.
            ASSERT_NEAR(local().y - previous, 150.0f * GameTime::kFixedDeltaTime, 1e-3f);
        }
        previous = local().y;
    }
    EXPECT_NEAR(static_cast<float>(restartFrame) * GameTime::kFixedDeltaTime, 1300.0f / 150.0f,
                2.0f * GameTime::kFixedDeltaTime);
    EXPECT_EQ(local(), kStartLocal);
    EXPECT_EQ(position().x, kParentAt.x + kStartLocal.x);
    frames(1);
    EXPECT_GT(local().y, kStartLocal.y); // and they run on
}

TEST_F(CreditScriptTest, StoppedCreditsWaitAtTheirStartPosition) {
    credits->start_ = true;
    frames(60);
    ASSERT_GT(local().y, 100.0f);
    credits->start_ = false;
    frames(1);
    EXPECT_EQ(local(), kStartLocal);
    EXPECT_EQ(position(), kParentAt + kStartLocal);
    frames(30);
    EXPECT_EQ(local(), kStartLocal);
}

} // namespace
} // namespace sky
