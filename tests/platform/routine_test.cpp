/*
 * Runs coroutines owned by components and watches when their steps happen and when their frames
 * are destroyed. Waiter supplies the routines and notes frame numbers and step counts, while
 * FrameGuard reports the end of a routine however it comes about. Tests start a routine, let the
 * world run frames where time must pass and compare the notes, a frame being 1/60 of a second at
 * time scale 1. The last test drives a scheduler by hand, without a world.
 */
#include "platform/routine.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

using test::WorldTest;

// Sets a flag when its coroutine frame is destroyed, to show a routine really ended.
struct FrameGuard {
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class Waiter : public Component {
public:
    // -1 stands for not yet, which no real frame number can be mistaken for.
    std::int64_t startedAt = -1;
    std::int64_t resumedAt = -1;
    int steps = 0;
    bool ownEnded = false;
    bool* ended = &ownEnded; // a test may point this outside the component, which dies first

    Routine waitThenMark(float seconds) {
        FrameGuard guard{ended};
        startedAt = world().time().frameCount;
        ++steps;
        co_await WaitSeconds{seconds};
        resumedAt = world().time().frameCount;
        ++steps;
    }
    // Has no end of its own, so its guard fires only when the frame is destroyed from outside.
    Routine everyFrame() {
        FrameGuard guard{ended};
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine deactivateSelfAfterOneFrame() {
        FrameGuard guard{ended};
        co_await NextFrame{};
        gameObject().setActive(false);
        ++steps; // still running: the frame must outlive its own deactivation call
        co_await NextFrame{};
        ++steps;
    }
    Routine startsAnother() {
        co_await NextFrame{};
        startRoutine(waitThenMark(0.0f));
    }
};

class RoutineTest : public WorldTest {
protected:
    bool ended = false;

    // Created on first use, then the same one again. Its flag lives in the fixture so that a test
    // can read it after the object is removed.
    Waiter& waiter() {
        if (!waiter_) {
            waiter_ = &world.createObject("waiter").addComponent<Waiter>();
            waiter_->ended = &ended;
        }
        return *waiter_;
    }

private:
    Waiter* waiter_ = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsWhenStarted) {
    Waiter& w = waiter();
    w.startRoutine(w.waitThenMark(1.0f));
    EXPECT_EQ(w.steps, 1);
    EXPECT_EQ(w.resumedAt, -1);
}

struct WaitCase {
    float seconds;
    float timeScale;
    int framesUntilResume;
};

// Names each case by its numbers in test listings.
void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.seconds << " s at time scale " << c.timeScale << " -> " << c.framesUntilResume
         << " frames";
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesOnTheFrameTheScaledTimeRunsOut) {
    const WaitCase c = GetParam();
    world.setTimeScale(c.timeScale);
    frames(1);
    Waiter& w = waiter();
    w.startRoutine(w.waitThenMark(c.seconds));
    frames(c.framesUntilResume - 1);
    EXPECT_EQ(w.resumedAt, -1) << "resumed a frame early";
    frames(1);
    EXPECT_EQ(w.resumedAt, w.startedAt + c.framesUntilResume);
}

// Frames are seconds * 60 / time scale: 1 s at half speed takes 120, 3 s at double speed 90. Waits
// of zero or less still take one frame.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{0.1f, 1.0f, 6}, WaitCase{0.2f, 1.0f, 12},
                                           WaitCase{1.0f, 0.5f, 120}, WaitCase{0.75f, 1.0f, 45},
                                           WaitCase{1.0f / 60.0f, 1.0f, 1}, WaitCase{0.0f, 1.0f, 1},
                                           WaitCase{-0.4f, 1.0f, 1}, WaitCase{3.0f, 2.0f, 90}));

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotFrameWaits) {
    Waiter& held = waiter();
    held.startRoutine(held.waitThenMark(0.5f));
    Waiter& ticking = world.createObject("ticker").addComponent<Waiter>();
    ticking.startRoutine(ticking.everyFrame());
    frames(10);
    world.setTimeScale(0.0f);
    frames(200);
    EXPECT_EQ(held.resumedAt, -1);
    // One step at the start and one in each of the 10 + 200 frames.
    EXPECT_EQ(ticking.steps, 211);
    world.setTimeScale(1.0f);
    frames(19);
    EXPECT_EQ(held.resumedAt, -1);
    frames(1);
    // 0.5 s is 30 frames at full speed: 10 before the stop and 20 after. The 200 stopped ones
    // still count as frames, which makes 230.
    EXPECT_EQ(held.resumedAt, held.startedAt + 230);
}

TEST_F(RoutineTest, NextFrameResumesEveryFrame) {
    Waiter& w = waiter();
    w.startRoutine(w.everyFrame());
    frames(5);
    EXPECT_EQ(w.steps, 6);
}

TEST_F(RoutineTest, RemovingTheOwnerEndsItsRoutines) {
    Waiter& w = waiter();
    w.startRoutine(w.waitThenMark(0.5f));
    frames(2);
    world.destroy(w.gameObject());
    EXPECT_EQ(world.routines().count(), 1u) << "removal waits for the safe point";
    frames(1);
    // The waiter is gone by now, so the fixture's flag is read and not the component's own.
    EXPECT_TRUE(ended);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheOwnerEndsItsRoutinesForGood) {
    Waiter& w = waiter();
    w.startRoutine(w.everyFrame());
    frames(3);
    w.gameObject().setActive(false);
    // Unlike removal, deactivation ends them within the call, with no frame run in between.
    EXPECT_TRUE(ended);
    const int steps = w.steps;
    w.gameObject().setActive(true);
    frames(5);
    EXPECT_EQ(w.steps, steps);
}

TEST_F(RoutineTest, DeactivatingAParentEndsTheChildsRoutines) {
    GameObject& parent = world.createObject("parent");
    Waiter& child = parent.createChild("child").addComponent<Waiter>();
    child.startRoutine(child.everyFrame());
    parent.setActive(false);
    // ownEnded can be read here because the child is only inactive, not removed.
    EXPECT_TRUE(child.ownEnded);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    Waiter& w = waiter();
    w.startRoutine(w.deactivateSelfAfterOneFrame());
    frames(3);
    // Only the step right after the deactivation ran; the routine was never resumed from its
    // second wait.
    EXPECT_EQ(w.steps, 1);
    EXPECT_TRUE(ended);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, AnInactiveObjectStartsNoRoutine) {
    Waiter& w = waiter();
    w.gameObject().setActive(false);
    w.startRoutine(w.waitThenMark(0.1f));
    frames(10);
    // Not even the first step runs, which an active object's routine would take at once.
    EXPECT_EQ(w.steps, 0);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, ARoutineStartedByARoutineRunsAtOnceAndWaitsForTheNextFrame) {
    Waiter& w = waiter();
    w.startRoutine(w.startsAnother());
    frames(1);
    // The inner routine starts in frame 1, and even its wait of zero is not over until frame 2.
    EXPECT_EQ(w.startedAt, 1);
    EXPECT_EQ(w.resumedAt, -1);
    frames(1);
    EXPECT_EQ(w.resumedAt, 2);
}

TEST(RoutineSchedulerTest, ExceptionsReachTheCaller) {
    RoutineScheduler scheduler;
    GameTime time;
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken routine");
    };
    scheduler.start(1, failing(), time);
    time.advance(GameTime::kFixedDeltaTime);
    EXPECT_THROW(scheduler.step(time), std::runtime_error);
    // The routine that threw is dropped, not kept for the next step.
    EXPECT_EQ(scheduler.count(), 0u);
}

} // namespace
} // namespace sky
