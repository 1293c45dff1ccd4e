#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

// The demo player wins the maps of the flyers and the turret without a death: it outruns the
// bee's bombs, strikes the bat where it comes, and over the turret's post falls into the end
// rather than jumping past it.
TEST(DemoFightsTest, TheDemoWinsTheBatBeeAndTurretMapsWithoutADeath) {
    for (const char* map : {"bat", "bee", "turret"}) {
        SCOPED_TRACE(map);
        test::TempFolder data;
        const auto run = test::runSkyvale(
            "--headless --autoplay --seed 3 --max-seconds 60 --events - --level-file " +
            test::shellQuoted(std::string(test::sourceDir()) + "/tests/e2e/levels/" + map +
                              ".tmj") +
            " --data-dir " + data.quoted());
        ASSERT_EQ(run.status, 0) << run.out;
        int wins = 0;
        for (const nlohmann::json& e : test::eventLines(run.out)) {
            EXPECT_NE(e["event"], "player_died") << e;
            wins += e["event"] == "win" ? 1 : 0;
        }
        EXPECT_EQ(wins, 1);
    }
}

} // namespace
} // namespace sky
