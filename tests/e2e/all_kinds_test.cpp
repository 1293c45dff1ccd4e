#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace sky {
namespace {

// One map with every kind the enemy cards promise, a portal pair and birds, played by the demo
// player in the real binary with the overlay on, through its deaths and restarts: nothing
// crashes, the portal carries it, and the flyers' and the turret's own events come out. The map is made from tests/e2e/levels/all_kinds.txt by
// tools/levels/make_levels.py.
TEST(AllKindsTest, EveryKindAPortalPairAndBirdsPlayTogether) {
    test::TempFolder data;
    const std::string map = std::string(test::sourceDir()) + "/tests/e2e/levels/all_kinds.tmj";
    const auto run = test::runSkyvale("--headless --autoplay --debug-draw --max-seconds 60 "
                                      "--events - --level-file '" +
                                      map + "' --data-dir " + data.quoted());
    ASSERT_EQ(run.status, 0) << run.out;
    std::set<int> attackers;
    std::set<std::string> seen;
    std::vector<nlohmann::json> portals;
    for (const nlohmann::json& line : test::eventLines(run.out)) {
        const std::string event = line["event"];
        seen.insert(event);
        if (event == "enemy_attack") {
            attackers.insert(line["index"].get<int>());
        }
        if (event == "portal_used") {
            portals.push_back(line);
        }
    }
    ASSERT_FALSE(portals.empty());
    EXPECT_EQ(portals.front()["from"], "west");
    EXPECT_EQ(portals.front()["to"], "east");
    for (const char* event : {"bomb_exploded", "projectile_burst"}) {
        EXPECT_TRUE(seen.contains(event)) << event;
    }
    // The bat, the bee and the turret, whose attacks are this map's reason to be.
    for (const int flyerOrTurret : {6, 7, 8}) {
        EXPECT_TRUE(attackers.contains(flyerOrTurret)) << flyerOrTurret;
    }
}

} // namespace
} // namespace sky
