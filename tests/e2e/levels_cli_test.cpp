#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

TEST(LevelsCommandLineTest, TheShippedLevelsPassTheCheck) {
    const auto result = runSkyvale("--check-levels");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_THAT(result.out, HasSubstr("level-0.tmj"));
    EXPECT_THAT(result.out, HasSubstr("level-2.tmj"));
}

TEST(LevelsCommandLineTest, ABrokenLevelIsNamedAndExitsWithTwo) {
    TempFolder assets;
    std::filesystem::create_directories(assets.path() / "levels");
    std::filesystem::copy(std::filesystem::path(test::assetDir()) / "levels" / "level-0.tmj",
                          assets.path() / "levels" / "level-0.tmj");
    {
        std::ofstream list(assets.path() / "levels" / "levels.json");
        list << R"({"levels": ["level-0.tmj", "level-1.tmj"]})";
        std::ofstream broken(assets.path() / "levels" / "level-1.tmj");
        broken << R"({"type": "map", "orientation": "orthogonal"})";
    }
    const auto checked = test::runShell("SKYVALE_ASSETS=" + assets.quoted() + " '" +
                                        std::string(test::skyvaleBinary()) + "' --check-levels");
    EXPECT_EQ(checked.status, 2) << checked.out;
    EXPECT_THAT(checked.out, HasSubstr("level-1.tmj"));
}

TEST(LevelsCommandLineTest, ALevelFileIsPlayedOrRefusedBeforeAnythingStarts) {
    TempFolder data;
    const std::string good = std::string(test::sourceDir()) + "/assets/levels/level-1.tmj";
    const auto played = runSkyvale("--headless --max-seconds 0.5 --level-file '" + good +
                                   "' --data-dir " + data.quoted());
    EXPECT_EQ(played.status, 0) << played.out;
    {
        std::ofstream broken(data.path() / "broken.tmj");
        broken << R"({"type": "map", "orientation": "orthogonal"})";
    }
    const auto refused = runSkyvale("--headless --level-file " + data.quoted("broken.tmj") +
                                    " --data-dir " + data.quoted());
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.out, HasSubstr("broken.tmj"));
}

// Straight into a level, the menu's first-run set-up never runs: the start-up does it instead.
TEST(LevelsCommandLineTest, AFreshInstallPlaysTheFirstLevelHeadless) {
    TempFolder data;
    const auto run = runSkyvale("--headless --level 0 --max-seconds 2 --data-dir " + data.quoted() +
                                " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(R"("level":0,"scene":"Game")"));
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 'FirstRun 5'").out, "1\n");
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 0").out, "1\n")
        << "level 0 unlocked";
}

TEST(LevelsCommandLineTest, TheLevelFlagChoosesAndRemembersTheLevel) {
    TempFolder data;
    const auto run = runSkyvale("--headless --level 2 --max-seconds 0.5 --data-dir " +
                                data.quoted() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(R"("level":2,"scene":"Game")"));
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 'Current level'").out, "2\n");
}

} // namespace
} // namespace sky
