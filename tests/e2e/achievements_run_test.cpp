/*
 * Runs the game as a separate process on a temporary data folder and judges it by what it leaves
 * behind: the events it prints, the stored preferences, the local provider's record and a
 * screenshot. Progress is written with the prefs command before the game starts, so the run finds
 * it already in place.
 */
#include "menu/achievement_ids.hpp"
#include "platform/local_game_services.hpp"
#include "support/event_lines.hpp"
#include "support/run_command.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using Ids = AchievementIds;
using test::runSkyvale;
using test::TempFolder;

// Two checks of 8 seconds and a little more.
constexpr const char* kTwoChecks = "17";
// A check falls on the first frame past 8 seconds, so the second comes by about 16.03. A run of 17
// seconds holds two checks and ends well before a third could fall, past 24.
constexpr double kCheckSeconds = 8.0;
constexpr double kOneFrame = 1.0 / 60.0;
constexpr double kTimeEpsilon = 1e-6;

// Keeps the order of the output, which the first test relies on when it tells the two achievements
// apart. A line without an event name is passed over.
std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events,
                                  const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : events) {
        if (e.value("event", "") == name) {
            found.push_back(e);
        }
    }
    return found;
}

TEST(AchievementsRunTest, AFreshFolderWithThirtyFlamesEarnsTheFirstTwoFlameAchievements) {
    TempFolder data;
    const std::string prefs = "prefs --data-dir " + data.quoted() + " ";
    ASSERT_EQ(runSkyvale(prefs + "set 'FirstRun 5' 1").status, 0);
    ASSERT_EQ(runSkyvale(prefs + "set flames 30").status, 0);

    const auto run = runSkyvale("--headless --data-dir " + data.quoted() + " --max-seconds " +
                                kTwoChecks + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<nlohmann::json> events = test::eventLines(run.out);

    const auto signedIn = named(events, "signed_in");
    ASSERT_EQ(signedIn.size(), 1u);
    EXPECT_TRUE(signedIn[0].value("ok", false));
    const auto reported = named(events, "achievement");
    // Must stop the test on failure, as both entries are indexed below.
    ASSERT_EQ(reported.size(), 2u) << run.out;
    EXPECT_EQ(reported[0].value("id", ""), Ids::achievement_flames_collector_1);
    EXPECT_EQ(reported[1].value("id", ""), Ids::achievement_flames_collector_2);
    // A missing time reads as 0 and fails the lower bound below.
    const double first = reported[0].value("t", 0.0);
    const double apart = reported[1].value("t", 0.0) - first;
    EXPECT_GT(first, kCheckSeconds);
    // One frame of slack for the step that crosses 8 seconds, and a hair more for rounding in the
    // printed time.
    EXPECT_LE(first, kCheckSeconds + kOneFrame + kTimeEpsilon);
    EXPECT_GT(apart, kCheckSeconds) << "a little over 8 s apart";
    EXPECT_LE(apart, kCheckSeconds + kOneFrame + kTimeEpsilon);

    // Asked of new processes, so the answers come from what the run saved in the folder.
    EXPECT_EQ(runSkyvale(prefs + "get 'AC 4'").out, "1\n");
    EXPECT_EQ(runSkyvale(prefs + "get 'AC 7'").out, "1\n");
    EXPECT_EQ(runSkyvale(prefs + "get 'AC 10'").out, "0\n");

    // The local provider kept both for the next run, in its own file beside the progress.
    const LocalGameServices nextRun(data.path());
    EXPECT_TRUE(nextRun.unlocked(Ids::achievement_flames_collector_1));
    EXPECT_TRUE(nextRun.unlocked(Ids::achievement_flames_collector_2));
    EXPECT_FALSE(nextRun.unlocked(Ids::achievement_flames_collector_3));
}

TEST(AchievementsRunTest, TheStartScreensTrophyShowsTheScreenInAScreenshot) {
    TempFolder data;
    ASSERT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " set 'FirstRun 5' 1").status, 0);
    const std::filesystem::path shot = data.path() / "achievements.png";
    // The picture is taken at 2.5 seconds, half a second before the run ends.
    const auto run =
        runSkyvale("--headless --data-dir " + data.quoted() + " --replay " +
                   test::replayFile("menu-achievements") + " --max-seconds 3 --events - " +
                   "--screenshot " + test::shellQuoted(shot.string()) + " --at-seconds 2.5");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(named(test::eventLines(run.out), "achievements_shown").size(), 1u) << run.out;
    // Shows that a picture was written, not what is in it; the event above vouches for the screen.
    // A missing file throws here.
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

} // namespace
} // namespace sky
