#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "support/event_lines.hpp"
#include "support/game_level.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A long floor between two walls: the player starts near its left end, the Bee prefab a few
// tiles to its right and above, near enough to notice the player at once.
std::string mapPath() {
    return std::string(test::sourceDir()) + "/tests/e2e/levels/bee.tmj";
}

nlohmann::json beeMap() {
    std::ifstream file(mapPath());
    return nlohmann::json::parse(file);
}

constexpr int kBeeCard = 7;

std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events,
                                  std::string_view name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : events) {
        if (e["event"] == name) {
            found.push_back(e);
        }
    }
    return found;
}

// Played by the game itself, with the overlay on: a player who never moves is bombed by every
// bomb the bee drops, each life lost to a blast that found the player.
TEST(BeeLevelTest, ItsBombsHurtAPlayerStandingStill) {
    test::TempFolder data;
    const auto played =
        test::runSkyvale("--headless --seed 3 --debug-draw --max-seconds 5 "
                         "--level-file '" +
                         mapPath() + "' --data-dir " + data.quoted() + " --events -");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_THAT(played.out, Not(HasSubstr("runtime error")));
    const auto events = test::eventLines(played.out);
    const auto drops = named(events, "enemy_attack");
    const auto hurts = named(events, "player_hurt");
    ASSERT_GE(drops.size(), 2u);
    ASSERT_GE(hurts.size(), 2u);
    for (const nlohmann::json& drop : drops) {
        EXPECT_EQ(drop["index"].get<int>(), kBeeCard);
    }
    // Each bomb's first blast is on the player: none bursts on its own bee as it leaves it.
    for (const nlohmann::json& blast : named(events, "bomb_exploded")) {
        if (blast["first"].get<bool>()) {
            EXPECT_TRUE(blast["hit"].get<bool>()) << blast.dump();
        }
    }
    for (const nlohmann::json& hurt : hurts) {
        bool blasted = false;
        for (const nlohmann::json& blast : named(events, "bomb_exploded")) {
            blasted |= blast["frame"] == hurt["frame"] && blast["hit"].get<bool>();
        }
        EXPECT_TRUE(blasted) << "a life lost at frame " << hurt["frame"] << " with no blast on it";
    }
}

// The player waits under the bee for its first bomb, then runs: that bomb and every later one
// burst where the player was, behind.
TEST(BeeLevelTest, ItsBombsMissAPlayerWhoRuns) {
    test::GameLevel level(beeMap());
    constexpr int kMostWait = 300;
    while (level.events("enemy_attack").empty() && level.frame() < kMostWait) {
        level.frames(1);
    }
    ASSERT_FALSE(level.events("enemy_attack").empty());
    level.hold("d");
    constexpr float kRunSeconds = 5.0f;
    level.seconds(kRunSeconds);
    EXPECT_GE(level.events("enemy_attack").size(), 3u);
    const auto blasts = level.events("bomb_exploded");
    EXPECT_GE(blasts.size(), 2u);
    for (const nlohmann::json& blast : blasts) {
        EXPECT_FALSE(blast["hit"].get<bool>()) << blast.dump();
    }
    EXPECT_TRUE(level.events("player_hurt").empty());
}

// The bee hovers over the player's head, out of reach of a strike from the ground: a double
// jump takes the player up into it. Its card is met, the kill counted.
TEST(BeeLevelTest, DiesToThePlayersStrikesMarkingItsCard) {
    test::GameLevel level(beeMap());
    const int killedBefore = level.prefs.GetInt(progress::kKilledEnemies);
    // A jump, the second jump once it may come, and a strike near the top of it.
    constexpr int kCycle = 50;
    constexpr int kSecondJump = 13;
    constexpr int kStrike = 18;
    constexpr int kMostFrames = 1200;
    for (int i = 0; i < kMostFrames && level.events("enemy_killed").empty(); ++i) {
        const int at = i % kCycle;
        level.world.input().setKey("space", at == 0 || at == kSecondJump);
        level.world.input().setKey("j", at == kStrike);
        level.frames(1);
    }
    const auto killed = level.events("enemy_killed");
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed.front()["index"].get<int>(), kBeeCard);
    EXPECT_EQ(level.prefs.GetInt(progress::enemyKey(kBeeCard)), 1);
    EXPECT_EQ(level.prefs.GetInt(progress::kKilledEnemies), killedBefore + 1);
}

} // namespace
} // namespace sky
