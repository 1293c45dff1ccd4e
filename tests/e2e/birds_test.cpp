#include "progress/progress_keys.hpp"
#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/stored_prefs.hpp"
#include "support/test_paths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kPurpleSlimeCard = 9;
constexpr int kRuns = 2;

// The purple slime beside a flock of twenty birds, played by the demo player with the overlay
// on, twice on one store: each time it strikes the player and the player kills it, which marks
// its card and counts one kill more; the birds, which nothing meets, leave the fight alone.
TEST(BirdsMapTest, TheDemoPlayerKillsThePurpleSlimeAmongTheBirdsForItsCard) {
    TempFolder data;
    const std::string map = std::string(test::sourceDir()) + "/tests/e2e/levels/birds.tmj";
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        const auto played = runSkyvale(
            "--headless --autoplay --seed 3 --debug-draw --max-seconds 8 --level-file '" + map +
            "' --data-dir " + data.quoted() + " --events -");
        ASSERT_EQ(played.status, 0) << played.out;
        EXPECT_THAT(played.out, Not(HasSubstr("runtime error")));
        std::vector<int> attacks;
        std::vector<int> kills;
        for (const nlohmann::json& event : test::eventLines(played.out)) {
            if (event["event"] == "enemy_attack") {
                attacks.push_back(event["index"].get<int>());
            } else if (event["event"] == "enemy_killed") {
                kills.push_back(event["index"].get<int>());
            }
        }
        EXPECT_FALSE(attacks.empty()) << "it never struck";
        EXPECT_THAT(attacks, ::testing::Each(kPurpleSlimeCard));
        EXPECT_EQ(kills, std::vector<int>{kPurpleSlimeCard});
        const auto stored = test::storedIn(data);
        EXPECT_EQ(stored.at(progress::enemyKey(kPurpleSlimeCard)), "int\t1");
        EXPECT_EQ(stored.at(progress::kKilledEnemies), "int\t" + std::to_string(run));
    }
}

} // namespace
} // namespace sky
