#include "support/event_lines.hpp"
#include "support/game_process.hpp"
#include "support/run_command.hpp"
#include "support/stored_prefs.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::GameProcess;
using test::runSkyvale;
using test::storedIn;
using test::TempFolder;

// Enough game time for the replay to take its first flame many times over: the run must still
// be going when the test kills it.
constexpr const char* kPlentyOfGameSeconds = "600";

constexpr std::string_view kInt = "int\t";

int frameOf(const nlohmann::json& event) {
    return event["frame"].get<int>();
}

// The events of a name in frames before `frame`, and in all.
struct Count {
    int before = 0;
    int all = 0;
};
Count countOf(const std::vector<nlohmann::json>& events, const std::string& name, int frame) {
    Count c;
    for (const auto& e : events) {
        if (e["event"] == name) {
            ++c.all;
            c.before += frameOf(e) < frame ? 1 : 0;
        }
    }
    return c;
}

// A kill leaves the game no exit path to save on: the store holds what its frames committed
// while it played. A frame has ended once a later frame has reported an event, so every write
// of a frame before the last one reported must be there, and nothing the game never did.
TEST(SavedProgressTest, AKilledGameKeepsWhatItsEndedFramesWrote) {
    TempFolder data;
    GameProcess game({"--replay", test::replayPath("level-0"), "--max-seconds",
                      kPlentyOfGameSeconds, "--data-dir", data.path().string(), "--events", "-"});

    std::vector<nlohmann::json> events;
    std::optional<int> flameFrame;
    bool flameFrameEnded = false;
    while (!flameFrameEnded) {
        const std::optional<std::string> line = game.nextLine();
        ASSERT_TRUE(line) << "the run ended before a frame after its first flame";
        for (const auto& e : eventLines(*line)) {
            events.push_back(e);
            if (flameFrame && frameOf(e) > *flameFrame) {
                flameFrameEnded = true;
            }
            if (!flameFrame && e["event"] == "flame") {
                flameFrame = frameOf(e);
            }
        }
    }
    const int status = game.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game was still playing when it was killed";
    for (const auto& e : eventLines(game.rest())) {
        events.push_back(e);
    }
    const int lastFrame = frameOf(events.back());

    std::map<std::string, std::string> stored = storedIn(data);
    EXPECT_EQ(stored["FirstRun 5"], "int\t1") << "the start-up's first-run reset";
    EXPECT_EQ(stored["0"], "int\t1");
    EXPECT_EQ(stored["Throw potion rate"], "float\t0.6");
    EXPECT_EQ(stored["Current level"], "int\t0");
    for (const auto& [key, event] : {std::pair{"flames", "flame"}, {"chests", "chest_opened"}}) {
        const Count count = countOf(events, event, lastFrame);
        ASSERT_TRUE(stored[key].starts_with(kInt)) << key << " is " << stored[key];
        const int value = std::stoi(stored[key].substr(kInt.size()));
        EXPECT_GE(value, count.before) << key << ": every frame before " << lastFrame << " ended";
        EXPECT_LE(value, count.all) << key;
    }
}

// A fresh install started straight into a level is set up as the menu would have set it up,
// and remembers the level it plays.
struct LevelStart {
    const char* name;
    std::string arguments;
    const char* currentLevel;
};

void PrintTo(const LevelStart& start, std::ostream* out) {
    *out << start.arguments;
}

class FirstStartTest : public ::testing::TestWithParam<LevelStart> {};

TEST_P(FirstStartTest, StraightIntoALevelLeavesTheStoreAsTheMenuDoes) {
    const LevelStart& start = GetParam();
    const std::string run = "--headless --max-seconds 0.1 --data-dir ";
    TempFolder menu;
    ASSERT_EQ(runSkyvale(run + menu.quoted()).status, 0);
    TempFolder level;
    ASSERT_EQ(runSkyvale(run + level.quoted() + " " + start.arguments).status, 0);

    std::map<std::string, std::string> stored = storedIn(level);
    EXPECT_EQ(stored["Current level"], std::string(kInt) + start.currentLevel);
    stored.erase("Current level");
    EXPECT_EQ(stored, storedIn(menu));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FirstStartTest,
    ::testing::Values(LevelStart{"FirstLevel", "--level 0", "0"},
                      LevelStart{"LaterLevel", "--level 2", "2"},
                      LevelStart{"LevelFile",
                                 "--level-file '" + std::string(test::sourceDir()) +
                                     "/assets/levels/level-1.tmj'",
                                 "0"}),
    [](const ::testing::TestParamInfo<LevelStart>& test) { return std::string(test.param.name); });

} // namespace
} // namespace sky
