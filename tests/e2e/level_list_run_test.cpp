#include "support/asset_folder.hpp"
#include "support/event_lines.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::AssetFolder;
using test::eventLines;
using test::replayFile;
using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kOwnLevels = 2;

std::string shortWalk() {
    std::ifstream in(std::filesystem::path(test::sourceDir()) / "tests/e2e/levels/short_walk.tmj");
    return {std::istreambuf_iterator<char>(in), {}};
}

int shippedLevels() {
    std::ifstream in(std::filesystem::path(test::assetDir()) / "levels/levels.json");
    return static_cast<int>(json::parse(in)["levels"].size());
}

// A list of two short walks of its own, as a folder the game takes for its assets.
AssetFolder ownList() {
    return AssetFolder({{"walk-a.tmj", shortWalk()}, {"walk-b.tmj", shortWalk()}});
}

std::string prefsGet(const std::string& dataDir, const std::string& key) {
    return runSkyvale("prefs --data-dir " + dataDir + " get '" + key + "'").out;
}

// What a run went through: each scene loaded with its level, each win, and the game's end.
std::vector<std::string> path(const std::string& output) {
    std::vector<std::string> steps;
    for (const json& e : eventLines(output)) {
        const std::string name = e["event"];
        if (name == "scene_loaded") {
            steps.push_back(e["scene"] == "Game" ? "play " + std::to_string(e["level"].get<int>())
                                                 : "menu");
        } else if (name == "win") {
            steps.push_back("win " + std::to_string(e["level"].get<int>()));
        } else if (name == "game_done" || name == "level_refused") {
            steps.push_back(name);
        } else if (name == "screen" && e["name"] == "credits") {
            steps.push_back("credits");
        }
    }
    return steps;
}

// `--level N` with no map for N is refused before anything starts, naming the level and how many
// there are, for the shipped list and for a list of its own.
TEST(LevelListTest, ALevelNumberPastTheListIsRefusedOnTheCommandLine) {
    const int shipped = shippedLevels();
    const AssetFolder own = ownList();
    struct Case {
        std::string what;
        int level;
        int levels;
        std::function<test::CommandResult(const std::string&)> run;
    };
    const std::vector<Case> cases = {
        {"the shipped list", shipped, shipped, [](const std::string& a) { return runSkyvale(a); }},
        {"the shipped list, far past it", 99, shipped,
         [](const std::string& a) { return runSkyvale(a); }},
        {"a list of its own", kOwnLevels, kOwnLevels,
         [&own](const std::string& a) { return own.run(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        const auto run = c.run("--headless --max-seconds 1 --level " + std::to_string(c.level) +
                               " --data-dir " + data.quoted() + " --events -");
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_THAT(run.out, HasSubstr("skyvale: --level " + std::to_string(c.level) +
                                       ": there is no level " + std::to_string(c.level) +
                                       ": the game has " + std::to_string(c.levels) +
                                       " levels, 0 to " + std::to_string(c.levels - 1)));
        EXPECT_THAT(run.out, Not(HasSubstr("scene_loaded")));
    }
    const auto last = own.run("--headless --max-seconds 0.5 --level 1 --events -");
    EXPECT_EQ(last.status, 0) << last.out;
    EXPECT_THAT(last.out, HasSubstr(R"("level":1,"scene":"Game")"));
}

// On a list of its own, the demo player taps Next on each win screen: it plays the levels in
// order, and Next after the last leads to the menu, which rolls the credits under the game's end.
TEST(LevelListTest, NextAfterTheLastLevelOfAListShowsTheGameDone) {
    const AssetFolder own = ownList();
    const std::string data = own.folder().quoted("data");
    const auto run = own.run("--headless --level 0 --autoplay --play-through --max-seconds 30 "
                             "--data-dir " +
                             data + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(path(run.out), (std::vector<std::string>{"play 0", "win 0", "play 1", "win 1",
                                                       "game_done", "menu", "credits"}));
    EXPECT_THAT(run.out, HasSubstr(R"("event":"menu_note")"));
    EXPECT_EQ(prefsGet(data, "Current level"), "1\n") << "it stays on a level there is";
    EXPECT_EQ(prefsGet(data, "1"), "1\n");
}

// From a fresh data folder, through the menu into level 0, then every listed level in order by
// the win screen's Next, each won by the demo player; the last one's key was written by the win
// before it, and its best results are kept.
TEST(LevelListTest, AFreshInstallGoesThroughEveryLevelByNext) {
    const int levels = shippedLevels();
    TempFolder data;
    const auto run =
        runSkyvale("--replay " + replayFile("menu-through-taps") +
                   " --autoplay --play-through --max-seconds " + std::to_string(levels * 400) +
                   " --data-dir " + data.quoted() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> wanted{"menu"};
    for (int level = 0; level < levels; ++level) {
        wanted.push_back("play " + std::to_string(level));
        wanted.push_back("win " + std::to_string(level));
    }
    for (const char* end : {"game_done", "menu", "credits"}) {
        wanted.push_back(end);
    }
    std::vector<std::string> seen;
    for (const std::string& step : path(run.out)) {
        // A lost attempt starts its level again; only the way on counts.
        if (seen.empty() || step != seen.back()) {
            seen.push_back(step);
        }
    }
    EXPECT_EQ(seen, wanted);

    const std::string last = std::to_string(levels - 1);
    const auto events = eventLines(run.out);
    int lastWin = -1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i]["event"] == "win") {
            lastWin = static_cast<int>(i);
        }
    }
    ASSERT_GE(lastWin, 0);
    const json& win = events[static_cast<std::size_t>(lastWin)];
    EXPECT_EQ(win["level"], levels - 1);
    EXPECT_EQ(prefsGet(data.quoted(), last), "1\n");
    EXPECT_EQ(prefsGet(data.quoted(), last + "F"), std::to_string(win["flames"].get<int>()) + "\n");
    EXPECT_EQ(prefsGet(data.quoted(), last + "C"), std::to_string(win["chests"].get<int>()) + "\n");
    EXPECT_EQ(win["flames"], 3);
    EXPECT_EQ(win["chests"], 3);
}

} // namespace
} // namespace sky
