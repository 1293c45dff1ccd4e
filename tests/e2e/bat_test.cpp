#include "enemies/follower_fly_enemy.hpp"
#include "platform/game_time.hpp"
#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::runSkyvale;
using test::TempFolder;

constexpr int kBatCard = 6;

// A floor between two walls: the player starts on it and the Bat hangs a tile above it, a few
// tiles off and nearer than it notices, so it flies in low from the side and holds beside the
// player, within reach of the player's blade.
std::string batLevel() {
    return " --level-file " +
           test::shellQuoted(std::string(test::sourceDir()) + "/tests/e2e/levels/bat.tmj");
}

std::vector<std::int64_t> framesOf(const std::vector<nlohmann::json>& events,
                                   const std::string& name) {
    std::vector<std::int64_t> found;
    for (const nlohmann::json& e : events) {
        if (e["event"] == name) {
            found.push_back(e["frame"].get<std::int64_t>());
        }
    }
    return found;
}

std::string stored(const TempFolder& data, const std::string& key) {
    return runSkyvale("prefs --data-dir " + data.quoted() + " get " + test::shellQuoted(key)).out;
}

// A player who stands still: the bat notices it, flies in and strikes it as it comes to hold,
// then again at its attack delay, each strike a heart, until the last one is gone.
TEST(BatTest, ChasesAStillPlayerAndStrikesItAtItsRhythm) {
    TempFolder data;
    const auto played = runSkyvale("--headless --debug-draw --max-seconds 4" + batLevel() +
                                   " --data-dir " + data.quoted() + " --events -");
    ASSERT_EQ(played.status, 0) << played.out;
    const auto events = eventLines(played.out);
    for (const nlohmann::json& e : events) {
        if (e["event"] == "enemy_attack") {
            EXPECT_EQ(e["index"].get<int>(), kBatCard);
        }
    }
    const std::vector<std::int64_t> strikes = framesOf(events, "enemy_attack");
    const std::vector<std::int64_t> hurts = framesOf(events, "player_hurt");
    ASSERT_GE(strikes.size(), 3u);
    ASSERT_GE(hurts.size(), 3u);
    const FollowerFlyEnemy tuned;
    // A strike's wait ends after the frame that completes it; the next strike is the frame after.
    const std::int64_t rhythm = std::lround(tuned.attackDelay / GameTime::kFixedDeltaTime) + 1;
    EXPECT_EQ(strikes[1] - strikes[0], rhythm);
    EXPECT_EQ(strikes[2] - strikes[1], rhythm);
    EXPECT_EQ(std::vector<std::int64_t>(hurts.begin(), hurts.begin() + 3),
              std::vector<std::int64_t>(strikes.begin(), strikes.begin() + 3))
        << "every strike costs a heart, and nothing else does";
}

// The player strikes the bat where it holds until it dies: its card is met and the kill counted.
TEST(BatTest, DiesToThePlayersStrikesAndMeetsItsCard) {
    TempFolder data;
    const std::string killedBefore = stored(data, "Killed enemies");
    // Taps of the strike button, one at a time, from when the bat has come close.
    std::ofstream(data.path() / "strikes.rpl") << "skyvale-replay 1\nseed 1\n"
                                                  "80 fire1\n81\n110 fire1\n111\n"
                                                  "140 fire1\n141\n170 fire1\n171\n240\n";
    const auto played = runSkyvale("--replay " + data.quoted("strikes.rpl") + batLevel() +
                                   " --data-dir " + data.quoted() + " --events -");
    ASSERT_EQ(played.status, 0) << played.out;
    const auto events = eventLines(played.out);
    int killed = 0;
    for (const nlohmann::json& e : events) {
        if (e["event"] == "enemy_killed") {
            EXPECT_EQ(e["index"].get<int>(), kBatCard);
            ++killed;
        }
    }
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(stored(data, "Enemy 6"), "1\n");
    EXPECT_EQ(std::stoi(stored(data, "Killed enemies")), std::stoi(killedBefore) + 1);
}

} // namespace
} // namespace sky
