#include "support/event_lines.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

// On a touch screen the player reads no keys: the demo player must press the on-screen buttons
// there, and then wins level 0 as it does at the keyboard, with the same flames, chests and coins.
TEST(AutoplayTouchTest, TheDemoWinsLevelZeroOnTheOnScreenButtonsAsAtTheKeyboard) {
    std::vector<nlohmann::json> results;
    for (const std::string hands : {"", " --touch"}) {
        SCOPED_TRACE(hands.empty() ? "keyboard" : "touch");
        test::TempFolder data;
        const auto run = test::runSkyvale("--headless --level 0 --autoplay --max-seconds 60 "
                                          "--seed 7 --events - --data-dir " +
                                          data.quoted() + hands);
        ASSERT_EQ(run.status, 0) << run.out;
        std::vector<nlohmann::json> wins;
        for (const nlohmann::json& line : test::eventLines(run.out)) {
            if (line["event"] == "win") {
                wins.push_back(line);
            }
        }
        ASSERT_EQ(wins.size(), 1u);
        EXPECT_EQ(wins.front()["flames"], 3);
        EXPECT_EQ(wins.front()["chests"], 3);
        results.push_back(wins.front());
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]["coins"], results[0]["coins"]);
}

} // namespace
} // namespace sky
