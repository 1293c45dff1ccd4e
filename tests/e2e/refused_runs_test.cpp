/*
 * Checks from outside which command lines the skyvale program refuses, and that it still accepts
 * unusual outputs that can be written. A table pairs arguments with the message expected for them;
 * the test puts real temporary folders in place of the DATA and OUT markers, runs the program
 * under a time limit and looks at its status, its text and what it left on disk. Two further tests
 * cover a device, a recording and a pipe as outputs, and compare the printed usage with the README
 * word by word.
 */
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::runSkyvale;
using test::shellQuoted;
using test::TempFolder;
using ::testing::HasSubstr;

// In a case's arguments: the run's data folder, and a folder for its outputs.
constexpr std::string_view kData = "DATA";
constexpr std::string_view kOut = "OUT";
// Also marks where the usage begins in the output when it is compared with the README.
constexpr const char* kUsage = "usage: skyvale";
// Each refusal comes at once; some of these ran for ever once.
constexpr int kHangGuardSeconds = 60;
// A replay whose last line comes long after what a replay may name.
constexpr const char* kEndlessReplay = "skyvale-replay 1\n0 right\n9223372036854775807\n";

struct RefusedRun {
    const char* name;
    // Holds the markers DATA and OUT, which the test replaces just before the run.
    std::string arguments;
    // A part of the expected output; an OUT in it is replaced by the same folder as in the
    // arguments.
    const char* says;
    bool showsUsage; // a mistake in the arguments themselves, not in what they point at
};

void PrintTo(const RefusedRun& run, std::ostream* out) {
    *out << run.arguments;
}

// kRun and kShot are built at start-up in the order they are written, so they must stay above the
// table that joins them to its arguments. Both end in a blank so that further options can follow
// directly.
const std::string kRun = "--headless --max-seconds 0.5 --data-dir DATA ";
const std::string kShot = "--headless --data-dir DATA --screenshot OUT/shot.png --at-seconds 0.1 ";

const RefusedRun kRefusedRuns[] = {
    {"EventsInAMissingFolder", kRun + "--events OUT/none/events.jsonl",
     "--events: cannot write OUT/none/events.jsonl: No such file", false},
    {"EventsIntoAFolder", kRun + "--events OUT", "Is a directory", false},
    {"EventsOnAFullDevice", kRun + "--events /dev/full", "No space left on device", false},
    {"RecordingInAMissingFolder", kRun + "--record OUT/none/run.rpl",
     "--record: cannot write OUT/none/run.rpl", false},
    {"RecordingOnAFullDevice", kRun + "--record /dev/full", "No space left on device", false},
    {"ScreenshotInAMissingFolder",
     "--headless --data-dir DATA --screenshot OUT/none/shot.png --at-seconds 0.1",
     "--screenshot: cannot write OUT/none/shot.png", false},
    {"ScreenshotOnAFullDevice", "--headless --data-dir DATA --screenshot /dev/full --at-seconds 0",
     "No space left on device", false},
    {"WindowWiderThanTheRenderer", kShot + "--window-size 16385x720",
     "\"16385x720\" is not WIDTHxHEIGHT, each from 1 to 16384", true},
    {"WindowFarTooLarge", kShot + "--window-size 100000x100000", "each from 1 to 16384", true},
    {"WindowOfNoWidth", kShot + "--window-size 0x720", "each from 1 to 16384", true},
    {"ScreenshotAfterTheRunEnds",
     "--headless --data-dir DATA --max-seconds 1 --screenshot OUT/shot.png --at-seconds 1.5",
     "1.5 comes after --max-seconds 1", true},
    {"SeedBeyond64Bits", kRun + "--seed 18446744073709551616",
     "\"18446744073709551616\" is not a seed: a whole number from 0 to 18446744073709551615", true},
    {"NegativeSeed", kRun + "--seed -1", "\"-1\" is not a seed", true},
    {"HexSeconds", "--headless --data-dir DATA --max-seconds 0x10", "\"0x10\" is not a number",
     true},
    {"SecondsBeyondADouble", "--headless --data-dir DATA --max-seconds 1e400",
     "\"1e400\" is not a number", true},
    {"HexScreenshotTime", "--headless --data-dir DATA --screenshot OUT/s.png --at-seconds 0x1",
     "\"0x1\" is not a number", true},
    {"LevelWord", kRun + "--level abc", "\"abc\" is not a level number", true},
    {"LevelBeyondAnInt", kRun + "--level 99999999999", "is not a level number", true},
    {"NegativeLevel", kRun + "--level -1", "is not a level number", true},
    {"TraceWithoutEvents", kRun + "--trace-player 10", "--trace-player requires --events", true},
    {"TraceEveryNoFrame", kRun + "--events OUT/e.jsonl --trace-player 0",
     "\"0\" is not a number of frames from 1 to 3600", true},
    {"ReplayPastItsLastFrame", "--data-dir DATA --replay OUT/endless.rpl",
     "line 3: frame 9223372036854775807 is past frame 5184000", false},
    {"PrefsKeyWithATab", "prefs --data-dir DATA set 'a\tb' 1",
     "a key cannot hold a tab or a line break", true},
    {"PrefsKeyWithANewline", "prefs --data-dir DATA set 'a\nb' 1",
     "a key cannot hold a tab or a line break", true},
};

// Replaces each occurrence of word, working on its own copy of text. The word must not be empty,
// as an empty one would match at each position.
std::string replaced(std::string text, std::string_view word, const std::string& by) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + by.size())) {
        // The search goes on behind the inserted text, so a path that itself contains the word is
        // not replaced again. With "/t" for OUT, "OUT/a OUT/b" becomes "/t/a OUT/b", and the
        // search resumes at 2 and finds the next one at 5.
        text.replace(at, word.size(), by);
    }
    return text;
}

class RefusedRunTest : public ::testing::TestWithParam<RefusedRun> {};

// Each is refused before anything starts, with status 2 and what is wrong with it; the store
// is never opened.
TEST_P(RefusedRunTest, ExitsWithTwoSayingWhyBeforeTheStoreOpens) {
    const RefusedRun& run = GetParam();
    TempFolder data;
    TempFolder out;
    {
        // The inner block closes the file, so its lines are on disk before the game is started. It
        // is written for each case, though only one names it.
        std::ofstream replay(out.path() / "endless.rpl");
        replay << kEndlessReplay;
    }
    const std::string arguments =
        replaced(replaced(run.arguments, kData, data.path().string()), kOut, out.path().string());
    const test::CommandResult result = test::runSkyvaleWithin(kHangGuardSeconds, arguments);
    EXPECT_EQ(result.status, 2) << result.out;
    // The message names the real path, so the expected text gets the same replacement.
    EXPECT_THAT(result.out, HasSubstr(replaced(run.says, kOut, out.path().string())));
    if (run.showsUsage) {
        EXPECT_THAT(result.out, HasSubstr(kUsage));
    }
    // The data folder starts out empty, so a file in it means the run got further than the
    // argument checks.
    EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "the store was opened";
    // The name used by kShot and by ScreenshotAfterTheRunEnds: a refused run must leave no picture
    // behind.
    EXPECT_FALSE(std::filesystem::exists(out.path() / "shot.png"));
}

INSTANTIATE_TEST_SUITE_P(Arguments, RefusedRunTest, ::testing::ValuesIn(kRefusedRuns),
                         [](const ::testing::TestParamInfo<RefusedRun>& test) {
                             return std::string(test.param.name);
                         });

// What the output check lets through still gets its output: a device that takes writes, a
// file the check had to make and take away again, a pipe whose reader waits for the lines.
TEST(AcceptedOutputTest, AnOutputThatTakesWritesGetsItsOutput) {
    TempFolder data;
    const std::string run = "--headless --max-seconds 0.5 --data-dir " + data.quoted();
    EXPECT_EQ(runSkyvale(run + " --events /dev/null").status, 0);

    const auto recorded = runSkyvale(run + " --record " + data.quoted("run.rpl"));
    EXPECT_EQ(recorded.status, 0) << recorded.out;
    std::ifstream recording(data.path() / "run.rpl");
    std::string first;
    EXPECT_TRUE(std::getline(recording, first));
    EXPECT_EQ(first, "skyvale-replay 1");

    // A reader takes the lines while the game writes them; the game's status is the shell's.
    const std::string fifo = data.quoted("events.fifo");
    // The reader starts in the background first, since opening a pipe to write waits for a reader.
    // The game's own standard output is dropped, so event lines in the result came through the
    // pipe. Its status is saved before `wait`, which would overwrite it, and `wait` lets cat
    // finish copying before the shell exits.
    const auto piped = test::runShell(
        "mkfifo " + fifo + " || exit 1; cat " + fifo + " & timeout " +
        std::to_string(kHangGuardSeconds) + " " + shellQuoted(test::skyvaleBinary()) + " " + run +
        " --events " + fifo + " >/dev/null; status=$?; wait; exit $status");
    EXPECT_EQ(piped.status, 0) << piped.out;
    // This reason shows that the reader got the lines up to the end of the run, not just the first
    // ones.
    EXPECT_THAT(piped.out, HasSubstr("\"reason\":\"max-seconds\""));
}

// The words of the README's synopsis of the command line: its first fenced block.
std::vector<std::string> readmeSynopsis() {
    std::ifstream readme(std::string(test::sourceDir()) + "/README.md");
    std::vector<std::string> words;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        // The first fence opens the block and the second ends the reading; neither fence line adds
        // words. Without a README the list stays empty and the comparison fails.
        if (line.starts_with("```")) {
            if (inside) {
                break;
            }
            inside = true;
        } else if (inside) {
            // Splitting at blanks makes line breaks and indentation irrelevant, here and in the
            // usage it is compared with.
            std::istringstream split(line);
            for (std::string word; split >> word;) {
                words.push_back(word);
            }
        }
    }
    return words;
}

TEST(UsageTest, TheUsageOnBadArgumentsIsTheReadmesSynopsis) {
    const std::string out = runSkyvale("--no-such-flag").out;
    const std::size_t usage = out.find(kUsage);
    ASSERT_NE(usage, std::string::npos) << out;
    // Skips "usage:" but keeps "skyvale", the first word of the synopsis. All output from there to
    // its end is compared, so nothing may be printed after the usage.
    std::istringstream split(out.substr(usage + std::string_view("usage:").size()));
    std::vector<std::string> words;
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    EXPECT_EQ(words, readmeSynopsis());
}

} // namespace
} // namespace sky
