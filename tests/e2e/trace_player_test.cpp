#include "support/event_lines.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace sky {
namespace {

// A replay author reads where the player is every N frames: from the start, at that rhythm, with
// the demo player's run showing as it moves right and stands on the ground.
TEST(TracePlayerTest, GivesThePlayersPlaceAndSpeedEveryNFrames) {
    test::TempFolder data;
    const auto run = test::runSkyvale("--headless --level 0 --autoplay --max-seconds 3 --events - "
                                      "--trace-player 15 --data-dir " +
                                      data.quoted());
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<nlohmann::json> traced;
    for (const nlohmann::json& line : test::eventLines(run.out)) {
        if (line["event"] == "player") {
            traced.push_back(line);
        }
    }
    ASSERT_GE(traced.size(), 10u);
    for (std::size_t i = 0; i < traced.size(); ++i) {
        SCOPED_TRACE(traced[i].dump());
        EXPECT_EQ(traced[i]["frame"].get<int>() % 15, 0);
        if (i > 0) {
            EXPECT_EQ(traced[i]["frame"].get<int>() - traced[i - 1]["frame"].get<int>(), 15);
        }
        for (const char* field : {"x", "y", "vx", "vy"}) {
            EXPECT_TRUE(traced[i][field].is_number()) << field;
        }
    }
    // The first line comes a quarter second in, a step from the PlayerStart; the demo player runs
    // right.
    EXPECT_EQ(traced.front()["frame"], 15);
    EXPECT_LT(traced.front()["x"].get<double>(), 2.0);
    EXPECT_GT(traced.back()["x"].get<double>(), traced.front()["x"].get<double>() + 3.0);
}

} // namespace
} // namespace sky
