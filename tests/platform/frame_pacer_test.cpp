#include "platform/frame_pacer.hpp"
#include "platform/run_options.hpp"

#include <gtest/gtest.h>
#include <string>

// The pacer on a clock of the test's own: each frame's work moves it on, and so does every sleep
// the pacer asks for. Nothing here waits.

namespace sky {
namespace {

constexpr int kFrames = 120;
constexpr double kNear = 1e-9;

struct FakeClock {
    double now = 100.0;
    int sleeps = 0;
    double slept = 0.0;

    FramePacer::Clock clock() {
        return {[this] { return now; },
                [this](double seconds) {
                    ++sleeps;
                    slept += seconds;
                    now += seconds;
                }};
    }
};

RunOptions windowed() {
    return {};
}
RunOptions headless() {
    RunOptions o;
    o.headless = true;
    return o;
}
RunOptions replaying() {
    RunOptions o;
    o.replayPath = "run.rpl";
    return o;
}

struct PaceCase {
    const char* name;
    RunOptions (*options)();
    int refreshRate;        // as the display reports it; 0 unknown
    double work;            // seconds of each frame before it is presented
    double framesPerSecond; // what the clock shows over the run; 0 for as fast as the work
};

const PaceCase kCases[] = {
    {"QuickFramesWaitForA60HzDisplay", windowed, 60, 0.004, 60.0},
    {"UnknownDisplayRateMeans60", windowed, 0, 0.004, 60.0},
    {"NegativeDisplayRateMeans60", windowed, -1, 0.004, 60.0},
    {"A144HzDisplayDrawsFaster", windowed, 144, 0.004, 144.0},
    {"SlowFramesNeverWait", windowed, 60, 0.030, 0.0},
    {"HeadlessNeverWaits", headless, 60, 0.001, 0.0},
    {"ReplaysNeverWait", replaying, 60, 0.001, 0.0},
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, DrawsAtMostAtTheDisplaysRateAndSleepsTheRest) {
    const PaceCase& c = GetParam();
    FakeClock fake;
    FramePacer pacer = FramePacer::forRun(c.options(), c.refreshRate, fake.clock());
    const double start = fake.now;
    for (int i = 0; i < kFrames; ++i) {
        fake.now += c.work;
        pacer.framePresented();
    }
    const double elapsed = fake.now - start;
    if (c.framesPerSecond == 0.0) {
        EXPECT_EQ(fake.sleeps, 0);
        EXPECT_NEAR(elapsed, kFrames * c.work, kNear);
        return;
    }
    // The first frame has nothing to wait for; every later one waits out its period.
    EXPECT_EQ(fake.sleeps, kFrames - 1);
    EXPECT_NEAR(elapsed, c.work + (kFrames - 1) / c.framesPerSecond, kNear);
    EXPECT_NEAR(fake.slept, elapsed - kFrames * c.work, kNear);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacerTest, ::testing::ValuesIn(kCases),
                         [](const auto& each) { return std::string(each.param.name); });

// A frame that ran late (a level loading, say) is not made up for with a burst of unpaced
// frames: the next frame sleeps its whole remainder again.
TEST(FramePacerLateFrame, CountsTheNextFrameFromTheLateOne) {
    FakeClock fake;
    FramePacer pacer = FramePacer::forRun(windowed(), 60, fake.clock());
    const double period = 1.0 / 60.0;
    const double work = 0.002;
    fake.now += work;
    pacer.framePresented();
    fake.now += 0.5; // the late frame
    pacer.framePresented();
    EXPECT_EQ(fake.sleeps, 0);
    const double lateEnd = fake.now;
    fake.now += work;
    pacer.framePresented();
    EXPECT_EQ(fake.sleeps, 1);
    EXPECT_NEAR(fake.now, lateEnd + period, kNear);
}

} // namespace
} // namespace sky
