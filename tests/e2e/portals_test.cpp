#include "level/portal_script.hpp"
#include "platform/game_time.hpp"
#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <cmath>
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

// Two rooms walled apart, each with a door against its right wall: the demo player, holding
// right, walks into the west door, comes out of the east one and stays pressed into it, so each
// door sends him on as soon as the pair is ready again.
TEST(PortalsTest, TheDemoPlayerIsCarriedAcrossAndBackAsSoonAsTheCooldownAllows) {
    TempFolder data;
    const std::string map = std::string(test::sourceDir()) + "/tests/e2e/levels/portals.tmj";
    const auto played =
        runSkyvale("--headless --autoplay --seed 5 --debug-draw --max-seconds 14 --level-file '" +
                   map + "' --data-dir " + data.quoted() + " --events -");
    EXPECT_EQ(played.status, 0) << played.out;
    EXPECT_THAT(played.out, Not(HasSubstr("runtime error")));
    std::vector<nlohmann::json> used;
    for (const nlohmann::json& event : test::eventLines(played.out)) {
        if (event["event"] == "portal_used") {
            used.push_back(event);
        }
    }
    ASSERT_GE(used.size(), 3u) << "there, back and there again";
    const int cooldown =
        static_cast<int>(std::lround(PortalScript::kCooldown / GameTime::kFixedDeltaTime));
    for (std::size_t i = 0; i < used.size(); ++i) {
        SCOPED_TRACE(i);
        const bool there = i % 2 == 0;
        EXPECT_EQ(used[i]["from"], there ? "west door" : "east door");
        EXPECT_EQ(used[i]["to"], there ? "east door" : "west door");
        EXPECT_EQ(used[i]["onPortal"], there) << "both doors flip the flag";
        if (i > 0) {
            // Pressed into the door, he goes through on the first step it is ready again.
            EXPECT_EQ(used[i]["frame"].get<int>() - used[i - 1]["frame"].get<int>(), cooldown + 1)
                << "a door let him through before the pair was ready, or held him longer";
        }
    }
}

} // namespace
} // namespace sky
