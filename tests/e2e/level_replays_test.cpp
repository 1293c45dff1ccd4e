#include "support/run_command.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

// Each shipped level won headless from its replay, on a fresh install with some coins of the
// attempt already counted, so the win has something to bank.
class LevelReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplayTest, TheReplayWinsBanksTheCoinsAndUnlocksTheNextLevel) {
    const int level = GetParam();
    TempFolder data;
    const std::string dir = " --data-dir " + data.quoted();
    const std::string prefs = "prefs" + dir + " ";
    ASSERT_EQ(runSkyvale("--headless --max-seconds 0.1" + dir).status, 0)
        << "the first start sets things up";
    ASSERT_EQ(runSkyvale(prefs + "set Coins 40").status, 0);
    ASSERT_EQ(runSkyvale(prefs + "set tempCoins 25").status, 0);
    const std::string replay =
        std::string(SKYVALE_SOURCE_DIR) + "/tests/replays/level-" + std::to_string(level) + ".rpl";

    const auto run = runSkyvale("--replay '" + replay + "'" + dir + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(R"("level":)" + std::to_string(level) + R"(,"scene":"Game")"));
    EXPECT_THAT(run.out, HasSubstr(R"("event":"win")"));
    EXPECT_EQ(runSkyvale(prefs + "get " + std::to_string(level + 1)).out, "1\n")
        << "the next level is unlocked";
    EXPECT_EQ(runSkyvale(prefs + "get Coins").out, "65\n");
    EXPECT_EQ(runSkyvale(prefs + "get tempCoins").out, "0\n");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelReplayTest, ::testing::Values(0, 1, 2));

} // namespace
} // namespace sky
