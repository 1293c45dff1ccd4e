#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/stored_prefs.hpp"
#include "support/test_paths.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::runSkyvale;
using test::TempFolder;

constexpr int kCard = 8;
// The replay's moments: it walks off at the first, is 30 or more away from the second until the
// third, and comes back.
constexpr std::int64_t kWalksOff = 800;
constexpr std::int64_t kFarFrom = 880;
constexpr std::int64_t kComesBack = 1300;
// A fresh count from coming near to a release takes 2.5 s.
constexpr std::int64_t kFreshCount = 150;

std::vector<nlohmann::json> named(const std::vector<nlohmann::json>& events, const char* name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& e : events) {
        if (e["event"] == name) {
            found.push_back(e);
        }
    }
    return found;
}

std::int64_t frameOf(const nlohmann::json& e) {
    return e["frame"].get<std::int64_t>();
}

// The horned goblin of the turret map, played by a replay: it throws six bones at a one-tile wall
// while the player stands behind it, the sixth from its first slot again; it holds while the
// player is 30 or more away, and picks up its count where it left it; the player's strikes kill
// it for its card.
TEST(TurretMapTest, FiresFiveShotsReusesItsSlotsStopsAt30AndDiesToThePlayersStrikes) {
    TempFolder data;
    const std::string map = std::string(test::sourceDir()) + "/tests/e2e/levels/turret.tmj";
    const auto played = runSkyvale("--replay " + test::replayFile("turret") + " --level-file '" +
                                   map + "' --data-dir " + data.quoted() + " --events -");
    ASSERT_EQ(played.status, 0) << played.out;
    const std::vector<nlohmann::json> events = eventLines(played.out);
    const auto releases = named(events, "enemy_attack");

    std::vector<int> slotsBeforeLeaving;
    std::vector<std::int64_t> whileFar;
    std::int64_t firstBack = -1;
    for (const nlohmann::json& r : releases) {
        EXPECT_EQ(r["index"], kCard);
        const std::int64_t frame = frameOf(r);
        if (frame < kWalksOff) {
            slotsBeforeLeaving.push_back(r["slot"].get<int>());
        } else if (frame > kFarFrom && frame <= kComesBack) {
            whileFar.push_back(frame);
        } else if (frame > kComesBack && firstBack < 0) {
            firstBack = frame;
        }
    }
    EXPECT_EQ(slotsBeforeLeaving, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_TRUE(whileFar.empty()) << "it fired at a player 30 or more away";
    ASSERT_GT(firstBack, 0) << "it never fired again";
    EXPECT_LT(firstBack - kComesBack, kFreshCount) << "its count started afresh";

    // Every bone that flew while the turret lived burst on the wall, at the same place: none
    // passed through it.
    const auto killed = named(events, "enemy_killed");
    ASSERT_EQ(killed.size(), 1u) << "the player's strikes never killed it";
    EXPECT_EQ(killed.front()["index"], kCard);
    int onTheWall = 0;
    for (const nlohmann::json& b : named(events, "projectile_burst")) {
        if (frameOf(b) < frameOf(killed.front())) {
            EXPECT_TRUE(b["contact"].get<bool>());
            EXPECT_EQ(b["x"], named(events, "projectile_burst").front()["x"]);
            EXPECT_EQ(b["hit"], 0);
            ++onTheWall;
        }
    }
    EXPECT_GE(onTheWall, 5);
    EXPECT_TRUE(named(events, "player_hurt").empty());

    const auto stored = test::storedIn(data);
    EXPECT_EQ(stored.at("Enemy " + std::to_string(kCard)), "int\t1");
    EXPECT_EQ(stored.at("Killed enemies"), "int\t1");
}

} // namespace
} // namespace sky
