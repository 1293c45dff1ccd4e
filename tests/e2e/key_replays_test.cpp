#include "support/event_lines.hpp"
#include "support/run_command.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using test::eventLines;
using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

// (event, frame) of the events named, in order.
std::vector<std::pair<std::string, int>> moments(const std::string& output,
                                                 const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, int>> found;
    for (const nlohmann::json& e : eventLines(output)) {
        const std::string name = e["event"];
        const std::string shown =
            name == "screen" ? "screen " + e["name"].get<std::string>() : name;
        for (const std::string& wanted : names) {
            if (name == wanted) {
                found.emplace_back(shown, e["frame"].get<int>());
            }
        }
    }
    return found;
}

// A fresh install that has had its first start, with a hand-written replay beside it.
class KeyReplay {
public:
    explicit KeyReplay(const std::string& replay) {
        EXPECT_EQ(runSkyvale("--headless --max-seconds 0.1" + dir()).status, 0);
        std::ofstream(folder_.path() / "keys.rpl") << replay;
    }
    std::string dir() const { return " --data-dir " + folder_.quoted(); }
    std::string replay() const { return " --replay " + folder_.quoted("keys.rpl"); }
    std::string recording() const { return folder_.quoted("recorded.rpl"); }
    std::string recorded() const {
        std::ifstream in(folder_.path() / "recorded.rpl");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    TempFolder folder_;
};

// Escape and P pause and resume a level, Enter presses the pause screen's Resume; a recording of
// the run keeps the keys and plays back the same.
TEST(KeyReplayTest, EscapePAndEnterPauseAndResumeALevelAndAreRecorded) {
    const KeyReplay keys("skyvale-replay 1\nseed 3\nlevel 0\n"
                         "20 escape\n21\n40 enter\n41\n60 p\n61\n80 escape\n81\n100\n");
    const auto run =
        runSkyvale(keys.replay() + keys.dir() + " --events - --record " + keys.recording());
    ASSERT_EQ(run.status, 0) << run.out;
    // A key is read in the frame's own work, whose events count one frame on from the line; a
    // click (Enter on Resume) comes before it.
    const std::vector<std::pair<std::string, int>> expected = {
        {"pause", 21}, {"resume", 40}, {"pause", 61}, {"resume", 81}};
    EXPECT_EQ(moments(run.out, {"pause", "resume"}), expected);

    const std::string recorded = keys.recorded();
    for (const char* line : {"\n20 escape\n", "\n40 enter", "\n60 p\n", "\n80 escape\n"}) {
        EXPECT_THAT(recorded, HasSubstr(line));
    }
    const auto again = runSkyvale(" --replay " + keys.recording() + keys.dir() + " --events -");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(moments(again.out, {"pause", "resume"}), expected);
}

// Enter on the start screen plays at once, Escape comes back from the stages.
TEST(KeyReplayTest, EnterAndEscapeFindTheirWayThroughTheMenu) {
    const KeyReplay keys("skyvale-replay 1\nseed 3\n2 enter\n3\n90 escape\n91\n120\n");
    const auto run = runSkyvale(keys.replay() + keys.dir() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::pair<std::string, int>> expected = {{"screen stage", 2},
                                                               {"screen menu", 90}};
    EXPECT_EQ(moments(run.out, {"screen"}), expected);
}

} // namespace
} // namespace sky
