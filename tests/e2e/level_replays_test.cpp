#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::replayFile;
using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

constexpr int kCoinsBefore = 40;
constexpr double kGameOverSeconds = 1.25;

std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events,
                                  const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const auto& e : events) {
        if (e["event"] == name) {
            found.push_back(e);
        }
    }
    return found;
}

int worthOf(const std::vector<nlohmann::json>& coins, bool dropped) {
    int sum = 0;
    for (const auto& c : coins) {
        if (c.value("dropped", false) == dropped) {
            sum += c["worth"].get<int>();
        }
    }
    return sum;
}

// A fresh install whose first start has run, with coins already banked and some coins of an
// earlier attempt that the next level start must drop.
class FreshInstall {
public:
    FreshInstall() {
        EXPECT_EQ(runSkyvale("--headless --max-seconds 0.1" + dir()).status, 0);
        set("Coins", kCoinsBefore);
        set("tempCoins", 25);
    }
    std::string dir() const { return " --data-dir " + data_.quoted(); }
    void set(const std::string& key, int value) const {
        EXPECT_EQ(
            runSkyvale("prefs" + dir() + " set '" + key + "' " + std::to_string(value)).status, 0);
    }
    std::string get(const std::string& key) const {
        return runSkyvale("prefs" + dir() + " get '" + key + "'").out;
    }

private:
    TempFolder data_;
};

// A level won headless from its replay: the next level opens and exactly the coins picked up in
// this attempt are banked.
void expectWonAndBanked(int level, const FreshInstall& install, const std::string& out) {
    EXPECT_THAT(out, HasSubstr(R"("level":)" + std::to_string(level) + R"(,"scene":"Game")"));
    const auto events = eventLines(out);
    ASSERT_EQ(named(events, "win").size(), 1u);
    EXPECT_TRUE(named(events, "player_died").empty());
    EXPECT_EQ(install.get(std::to_string(level + 1)), "1\n") << "the next level is unlocked";
    const auto coins = named(events, "coin");
    const int picked = worthOf(coins, false) + worthOf(coins, true);
    EXPECT_GT(picked, 0);
    EXPECT_EQ(install.get("Coins"), std::to_string(kCoinsBefore + picked) + "\n");
    EXPECT_EQ(install.get("tempCoins"), "0\n");
}

std::string replayRun(int level, const FreshInstall& install) {
    return "--replay " + replayFile("level-" + std::to_string(level)) + install.dir() +
           " --events -";
}

// Each level's replay is its proof: won with every flame taken and every chest opened,
// as the level's best results say.
class LevelReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplayTest, TheReplayWinsWithEveryFlameAndEveryChest) {
    const int level = GetParam();
    FreshInstall install;
    const auto run = runSkyvale(replayRun(level, install));
    ASSERT_EQ(run.status, 0) << run.out;
    expectWonAndBanked(level, install, run.out);
    EXPECT_EQ(install.get(std::to_string(level) + "F"), "3\n");
    EXPECT_EQ(install.get(std::to_string(level) + "C"), "3\n");
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelReplayTest, ::testing::Range(0, 22));

// The first level is played to the full: every flame taken, every chest opened and the
// treasure that fell out of them picked up on top of the coins lying in the level.
TEST(FirstLevelReplayTest, TakesEveryFlameOpensEveryChestAndBanksTheirTreasure) {
    FreshInstall install;
    const auto run =
        runSkyvale("--replay " + replayFile("level-0") + install.dir() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = eventLines(run.out);
    EXPECT_EQ(named(events, "flame").size(), 3u);
    EXPECT_EQ(named(events, "chest_opened").size(), 3u);
    EXPECT_EQ(install.get("0F"), "3\n");
    EXPECT_EQ(install.get("0C"), "3\n");
    const auto coins = named(events, "coin");
    const int lying = worthOf(coins, false);
    const int dropped = worthOf(coins, true);
    EXPECT_GT(dropped, 0) << "treasure from the chests was picked up";
    EXPECT_EQ(install.get("Coins"), std::to_string(kCoinsBefore + lying + dropped) + "\n");
}

std::string spikesLevel() {
    return " --level-file '" + std::string(test::sourceDir()) + "/tests/e2e/levels/spikes.tmj'";
}

// Jumping on spikes until the last heart is gone ends the attempt: the same level starts again
// and the coins picked up in the lost attempt are never banked.
TEST(LostAttemptReplayTest, DyingOnSpikesRestartsTheLevelAndBanksNothing) {
    FreshInstall install;
    const auto run = runSkyvale("--replay " + replayFile("spikes-death") + spikesLevel() +
                                install.dir() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = eventLines(run.out);
    const auto hurt = named(events, "player_hurt");
    ASSERT_EQ(hurt.size(), 3u);
    EXPECT_EQ(hurt.back()["life"], 0);
    EXPECT_EQ(named(events, "player_died").size(), 1u);
    EXPECT_GE(named(events, "coin").size(), 1u) << "a coin was picked up before the end";
    const auto loads = named(events, "scene_loaded");
    ASSERT_EQ(loads.size(), 2u) << "the level started again";
    EXPECT_EQ(loads[0]["scene"], "Game");
    EXPECT_EQ(loads[1]["scene"], "Game");
    EXPECT_EQ(loads[1]["level"], loads[0]["level"]);
    EXPECT_EQ(install.get("Coins"), std::to_string(kCoinsBefore) + "\n");
    EXPECT_EQ(install.get("tempCoins"), "0\n") << "the new attempt dropped the lost coins";
}

// The first game over asks for an advert; by the second it has loaded and comes up. It holds the
// game over, with keys pressed under it: nothing of the game happens until it is closed, and
// then the level starts again after the rest of the game over's wait.
TEST(LostAttemptReplayTest, TheGameOverAdvertHoldsTheGameUntilItIsClosed) {
    FreshInstall install;
    const auto run = runSkyvale("--replay " + replayFile("spikes-death-advert") + spikesLevel() +
                                install.dir() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto events = eventLines(run.out);
    const auto isNamed = [](const char* name) {
        return [name](const nlohmann::json& e) { return e["event"] == name; };
    };
    const auto shown = std::find_if(events.begin(), events.end(), isNamed("ad_shown"));
    const auto closed = std::find_if(shown, events.end(), isNamed("ad_closed"));
    ASSERT_NE(closed, events.end());
    EXPECT_EQ((*shown)["kind"], "interstitial");
    EXPECT_GT((*closed)["frame"].get<int>() - (*shown)["frame"].get<int>(), 100);
    EXPECT_EQ((*closed)["t"], (*shown)["t"]) << "game time stood still";
    for (auto e = std::next(shown); e != closed; ++e) {
        EXPECT_EQ((*e)["event"], "ad_loaded")
            << "only the provider's next advert, at frame " << (*e)["frame"];
    }
    const auto gameOvers = named(events, "game_over");
    const auto loads = named(events, "scene_loaded");
    ASSERT_EQ(gameOvers.size(), 2u);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_GT(loads.back()["frame"], (*closed)["frame"]);
    EXPECT_NEAR(loads.back()["t"].get<double>() - gameOvers.back()["t"].get<double>(),
                kGameOverSeconds, 1e-6);
}

} // namespace
} // namespace sky
