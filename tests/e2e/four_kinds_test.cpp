#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// The knight, the frog, the spear guard and the crawler on one map, played by the demo player
// with the overlay on: each of them fights (strikes or is struck), and the run ends cleanly.
TEST(FourKindsTest, AMapOfTheFourGroundKindsPlaysWithTheOverlay) {
    TempFolder data;
    const std::string map = std::string(test::sourceDir()) + "/tests/e2e/levels/four_kinds.tmj";
    const auto played =
        runSkyvale("--headless --autoplay --seed 3 --debug-draw --max-seconds 40 --level-file '" +
                   map + "' --data-dir " + data.quoted() + " --events -");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_THAT(played.out, Not(HasSubstr("runtime error")));
    std::set<int> fought;
    for (const nlohmann::json& event : test::eventLines(played.out)) {
        if (event["event"] == "enemy_attack" || event["event"] == "enemy_hurt") {
            fought.insert(event["index"].get<int>());
        }
    }
    EXPECT_EQ(fought, (std::set<int>{2, 3, 4, 5})) << "the cards of the kinds that fought";
}

} // namespace
} // namespace sky
