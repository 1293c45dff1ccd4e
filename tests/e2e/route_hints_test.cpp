#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::runSkyvale;
using test::TempFolder;

// A flame behind the start and one on a ledge the demo player would run under: only its two
// route hints take it to them. The map is made from tests/e2e/levels/hints.txt by
// tools/levels/make_levels.py.
nlohmann::json hintsMap() {
    std::ifstream in(std::string(test::sourceDir()) + "/tests/e2e/levels/hints.tmj");
    return nlohmann::json::parse(in);
}

// The same map with its route hints taken out.
nlohmann::json withoutHints(nlohmann::json map) {
    for (auto& layer : map["layers"]) {
        if (!layer.contains("objects")) {
            continue;
        }
        nlohmann::json kept = nlohmann::json::array();
        for (const nlohmann::json& o : layer["objects"]) {
            if (o["type"] != "RouteHint") {
                kept.push_back(o);
            }
        }
        layer["objects"] = kept;
    }
    return map;
}

class RouteHintsRunTest : public ::testing::Test {
protected:
    TempFolder data;

    // Each run from a data folder of its own, so the one before leaves it nothing.
    std::vector<nlohmann::json> play(const nlohmann::json& map, const std::string& how) {
        const TempFolder fresh;
        std::ofstream(data.path() / "level.tmj") << map.dump();
        const auto run =
            runSkyvale("--headless --events - --level-file " + data.quoted("level.tmj") +
                       " --data-dir " + fresh.quoted() + " " + how);
        EXPECT_EQ(run.status, 0) << run.out;
        return eventLines(run.out);
    }
    static const nlohmann::json* win(const std::vector<nlohmann::json>& events) {
        for (const nlohmann::json& e : events) {
            if (e["event"] == "win") {
                return &e;
            }
        }
        return nullptr;
    }
};

// The demo player wins the map with every flame and chest by its hints; without them it runs
// past two of the flames.
TEST_F(RouteHintsRunTest, TheDemoWinsEverythingOnlyByTheHints) {
    struct Case {
        std::string what;
        nlohmann::json map;
        int flames;
    };
    const std::vector<Case> cases = {{"with the hints", hintsMap(), 3},
                                     {"without them", withoutHints(hintsMap()), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto events = play(c.map, "--autoplay --seed 3 --max-seconds 40");
        const nlohmann::json* won = win(events);
        ASSERT_NE(won, nullptr);
        EXPECT_EQ((*won)["flames"], c.flames);
        EXPECT_EQ((*won)["chests"], 3);
        for (const nlohmann::json& e : events) {
            EXPECT_NE(e["event"], "player_hurt");
        }
    }
}

constexpr int kFirstStrike = 60;
constexpr int kStrikeEvery = 30;
constexpr int kLastFrame = 1500;

// A person playing meets nothing of the hints: the same keys on the map with and without them
// give the same events, frame by frame, through every hint's rectangle to the win.
TEST_F(RouteHintsRunTest, APlayerMeetsNothingOfThem) {
    // Back a little, a jump, a throw, then on right striking now and then to break the chests.
    std::string replay = "skyvale-replay 1\nseed 3\n0 left\n30 right\n33 right space\n34 right\n"
                         "45 right fire2\n46 right\n";
    for (int frame = kFirstStrike; frame < kLastFrame; frame += kStrikeEvery) {
        replay += std::to_string(frame) + " right fire1\n" + std::to_string(frame + 1) + " right\n";
    }
    std::ofstream(data.path() / "keys.rpl") << replay << kLastFrame << "\n";
    const std::string keys = "--replay " + data.quoted("keys.rpl") + " --trace-player 10";
    const auto hinted = play(hintsMap(), keys);
    ASSERT_NE(win(hinted), nullptr) << "the keys cross every hint to the end";
    EXPECT_EQ(hinted, play(withoutHints(hintsMap()), keys));
}

} // namespace
} // namespace sky
