/*
 * Runs LocalGameServices on a temporary folder with a fixed clock and a bare screen, and checks
 * sign-in, achievement reports, the stored file and the achievements screen. A report changes the
 * progress at once, while completions are called and the screen is opened in the provider's
 * update. The fixture runs update, UI and world frame in that order and stores with each answer
 * whether the update was running. Reports count only for a signed-in player, so tests that expect
 * progress call signIn() first.
 */
#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/local_game_services.hpp"
#include "platform/preferences.hpp"
#include "platform/rect_transform.hpp"
#include "platform/world.hpp"
#include "support/run_command.hpp"
#include "support/store_files.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;

// 60 updates of 1/60 s each. The first test looks after 59 and after 60, so this must match the
// default delay exactly.
constexpr int kSignInFrames = 60; // the default 1 s of real time
constexpr const char* kId = "an_achievement";
// 2026-12-25 12:00 UTC: the same day in every time zone a test machine may use.
constexpr std::time_t kChristmasNoon = 1798200000;
// Dates are whole numbers made of year, month and day: 2026 * 10000 + 12 * 100 + 25.
constexpr int kChristmas = 20261225;

// A provider on a folder of its own, its update run with real time before each frame, as the
// runtime does; the screen is a bare close button.
class LocalGameServicesTest : public ::testing::Test {
protected:
    // The order of these three members matters: the provider opens its file in the folder and the
    // world holds the provider's address, so each must be built before, and destroyed after, the
    // one that uses it.
    test::TempFolder folder;
    // Optional so that a test can end the provider early and open another on the same folder. The
    // world keeps the old address, so no frames may be run after a reset.
    std::optional<LocalGameServices> services{std::in_place, folder.path()};
    World world{WorldServices{nullptr, nullptr, nullptr, nullptr, &*services}};
    // What each completion was told, and whether the provider's update was running then.
    std::vector<std::pair<bool, bool>> answers;
    bool updating = false;

    LocalGameServicesTest() {
        world.events().keepInMemory(true);
        // A fixed time makes the unlock date predictable whatever day the test runs on.
        services->clock = [] { return kChristmasNoon; };
        // Fills the panel it is handed and returns the button that closes the screen. The button
        // carries kCloseName so that a test can tap it by name.
        services->screen = [](GameObject& panel, const LocalGameServices&) -> Button& {
            GameObject& close = panel.createChild(LocalGameServices::kCloseName);
            RectTransform::place(close.addComponent<RectTransform>(), {0.5f, 0.5f}, {},
                                 {100.0f, 100.0f});
            return close.addComponent<Button>();
        };
    }

    // The completion writes into the fixture, so it must not be called after the test has ended.
    GameServices::Completion answer() {
        return [this](bool ok) { answers.emplace_back(ok, updating); };
    }
    void run(int count) {
        for (int i = 0; i < count; ++i) {
            updating = true;
            services->update(world, GameTime::kFixedDeltaTime);
            updating = false;
            world.ui().process(world.input());
            world.frame(GameTime::kFixedDeltaTime);
        }
    }
    // Passes an empty completion, which the provider has to accept. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void signIn() {
        services->signIn({});
        run(kSignInFrames);
        ASSERT_TRUE(services->isSignedIn());
    }
    // The outcome of each sign-in in the order logged. An event without an ok field counts as a
    // failure.
    std::vector<bool> signedInEvents() const {
        std::vector<bool> found;
        for (const auto& e : world.events().kept()) {
            if (e.value("event", "") == "signed_in") {
                found.push_back(e.value("ok", false));
            }
        }
        return found;
    }
    fs::path storeFile() const { return folder.path() / LocalGameServices::kStoreFile; }
};

TEST_F(LocalGameServicesTest, SignInIsAnsweredAfterItsDelayOfRealTimeFrameByFrame) {
    services->signIn(answer());
    // One update short of the delay: nothing may have happened yet, and the 60th update must bring
    // the state, the event and the answer together.
    run(kSignInFrames - 1);
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_TRUE(answers.empty());
    run(1);
    EXPECT_TRUE(services->isSignedIn());
    EXPECT_EQ(signedInEvents(), std::vector<bool>{true});
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(LocalGameServicesTest, TheSignInDelayIsRealTimeAndGoesOnWhileGameTimeStands) {
    world.setTimeScale(0.0f);
    services->signIn(answer());
    run(kSignInFrames + 1);
    EXPECT_TRUE(services->isSignedIn());
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LocalGameServicesTest, TheTestSettingsFailTheSignInOrLeaveItUnanswered) {
    services->failSignIn = true;
    services->signIn(answer());
    run(kSignInFrames + 1);
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_EQ(signedInEvents(), std::vector<bool>{false});
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{false, true}}));

    // The same provider is used again, so a failed attempt must not stand in the way of a new one.
    answers.clear();
    services->failSignIn = false;
    services->keepSignedOut = true;
    services->signIn(answer());
    // Ten times the delay, to show that the request stays open and is not merely slow. The one
    // event counted below is left from the failed attempt.
    run(kSignInFrames * 10);
    EXPECT_FALSE(services->isSignedIn());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(signedInEvents().size(), 1u);
}

TEST_F(LocalGameServicesTest, ReportsAreAnsweredInTheNextUpdateNeverInsideTheRequest) {
    signIn();
    services->reportProgress(kId, 100.0, answer());
    EXPECT_TRUE(answers.empty());
    run(1);
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(LocalGameServicesTest, AReportWhileSignedOutIsRefusedAndKeepsNothing) {
    services->reportProgress(kId, 100.0, answer());
    run(1);
    // A refusal is answered as well, with false, and from the update like a success.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_FALSE(services->unlocked(kId));
    // An id with no stored progress reads as zero.
    EXPECT_EQ(services->progress(kId), 0.0);
}

TEST_F(LocalGameServicesTest, AFullReportUnlocksOnTheClocksDateAndPartOnesOnlyProgress) {
    signIn();
    services->reportProgress("half", 50.0, {});
    services->reportProgress(kId, 100.0, {});
    // No frame has run since the reports: progress and unlock date are set inside the call, and
    // only the completion waits for the update.
    EXPECT_EQ(services->progress("half"), 50.0);
    EXPECT_FALSE(services->unlocked("half"));
    EXPECT_EQ(services->unlockedOn(kId), kChristmas);
    EXPECT_EQ(LocalGameServices::dateText(kChristmas), "2026-12-25");

    // A later, lower or repeated report takes nothing back and keeps the first date.
    services->clock = [] { return kChristmasNoon + 86400 * 3; };
    // The clock now stands three days later, so a report that wrote the date again would give
    // 20261228. The lower value of 20 must not replace the stored 100 either.
    services->reportProgress(kId, 20.0, {});
    services->reportProgress(kId, 100.0, {});
    EXPECT_EQ(services->progress(kId), 100.0);
    EXPECT_EQ(services->unlockedOn(kId), kChristmas);
}

TEST_F(LocalGameServicesTest, AReportIsInTheFileBeforeTheFrameEndsAndOutlivesTheRun) {
    signIn();
    services->reportProgress(kId, 100.0, {});
    {
        // Another reader of the file, with no update, frame or shutdown of the provider between.
        const Preferences onDisk(folder.path(), LocalGameServices::kStoreFile);
        EXPECT_EQ(onDisk.GetFloat(kId), 100.0f);
    }
    // Ends the first run, so that what the next provider knows can only come from the file.
    services.reset();
    const LocalGameServices nextRun(folder.path());
    EXPECT_EQ(nextRun.unlockedOn(kId), kChristmas);
    EXPECT_FALSE(nextRun.isSignedIn()) << "each run signs in again";
}

// Does without the fixture, because the damaged file has to be in place before the provider is
// constructed.
TEST(LocalGameServicesStoreTest, ADamagedFileIsSetAsideAndTheProviderStartsAfresh) {
    test::TempFolder folder;
    const fs::path file = folder.path() / LocalGameServices::kStoreFile;
    test::writeBytes(file, "not a database at all, but long enough to be read as one......");
    const LocalGameServices services(folder.path());
    EXPECT_FALSE(services.unlocked(kId));
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // Only the start of the new name is compared, since the part after the last dash is left
        // open. Exactly one such file may appear.
        kept += name.starts_with(std::string(LocalGameServices::kStoreFile) + ".damaged-") ? 1 : 0;
    }
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(fs::exists(folder.path() / "prefs.sqlite")) << "the progress is another file";
}

TEST_F(LocalGameServicesTest, TheScreenNeedsASignedInPlayerAndHoldsTheWorldUntilClosed) {
    services->showAchievements();
    run(1);
    EXPECT_FALSE(services->holdsScreen()) << "no player, no screen";
    EXPECT_EQ(world.find("Achievements screen"), nullptr);

    // This runs 60 more frames, and the screen is still down after the next request, so the one
    // made while signed out was dropped and not kept for later.
    signIn();
    services->showAchievements();
    EXPECT_FALSE(services->holdsScreen()) << "it comes up in the update";
    run(1);
    EXPECT_TRUE(services->holdsScreen());
    EXPECT_TRUE(world.screenHeld());
    ASSERT_NE(world.find("Achievements screen"), nullptr);
    const double gameTime = world.time().time;
    run(10);
    // Exact equality is right here: nothing at all may be added to the time during the ten frames.
    EXPECT_EQ(world.time().time, gameTime) << "game time stands while the screen is up";

    world.ui().tap(LocalGameServices::kCloseName);
    run(2);
    EXPECT_FALSE(services->holdsScreen());
    EXPECT_EQ(world.find("Achievements screen"), nullptr);
    int shown = 0;
    for (const auto& e : world.events().kept()) {
        shown += e.value("event", "") == "achievements_shown" ? 1 : 0;
    }
    // One event for the screen that came up; the refused request must not have logged any.
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace sky
