/*
 * Runs the built game as a separate process for each check and judges it only from outside: exit
 * status, printed text, the event lines it writes and the files it leaves behind. Each test works
 * in a temporary folder of its own, passed as the data directory, so stored values carry over
 * between runs within a test but not between tests. The checks cover the prefs subcommand,
 * rejected arguments, headless runs, replays, a damaged store and screenshots.
 */
#include "support/run_command.hpp"

#include <algorithm>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;

// Reads one JSON object per line. A file that can't be opened gives an empty list, so a caller
// must check the size before taking front() or back(). A line that isn't JSON makes parse throw,
// which fails the test.
std::vector<nlohmann::json> readEvents(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    return events;
}

TEST(CommandLineTest, PrefsRoundTripIntsAndFloatsAcrossRuns) {
    TempFolder data;
    const std::string prefs = "prefs --data-dir " + data.quoted() + " ";
    ASSERT_EQ(runSkyvale(prefs + "set Coins 950").status, 0);
    ASSERT_EQ(runSkyvale(prefs + "set 'Throw potion rate' 0.6").status, 0);
    ASSERT_EQ(runSkyvale(prefs + "set 'Current level' -3").status, 0);
    EXPECT_EQ(runSkyvale(prefs + "get Coins").out, "950\n");
    EXPECT_EQ(runSkyvale(prefs + "get 'Throw potion rate'").out, "0.6\n");
    // A key that was never stored reads as 0 and is no error.
    EXPECT_EQ(runSkyvale(prefs + "get 'never written'").out, "0\n");
    // Coins held the int 950 until here. The dump below must show it once, as a float, so a set
    // replaces the type along with the value.
    ASSERT_EQ(runSkyvale(prefs + "set Coins 1.5").status, 0);
    EXPECT_EQ(runSkyvale(prefs + "dump").out,
              "Coins\tfloat\t1.5\nCurrent level\tint\t-3\nThrow potion rate\tfloat\t0.6\n");
}

TEST(CommandLineTest, BadArgumentsPrintTheUsageAndExitWithTwo) {
    TempFolder data;
    // Each entry breaks one rule: an unknown flag, text or trailing letters where a number
    // belongs, two flags that contradict each other, or a prefs command that is unknown or absent.
    // 99999999999 is all digits but too large for a 32-bit int, whose limit is 2147483647.
    const std::string cases[] = {
        "--no-such-flag",
        "--max-seconds soon",
        "--seed -1x",
        "--screenshot shot.png",
        "--windowed --fullscreen",
        "prefs --data-dir " + data.quoted() + " set Coins lots",
        "prefs --data-dir " + data.quoted() + " set Coins 99999999999",
        "prefs --data-dir " + data.quoted() + " frobnicate",
        "prefs --data-dir " + data.quoted(),
    };
    for (const std::string& args : cases) {
        const auto result = runSkyvale(args);
        EXPECT_EQ(result.status, 2) << args;
        EXPECT_THAT(result.out, HasSubstr("usage: skyvale")) << args;
    }
}

TEST(CommandLineTest, AHeadlessRunReportsItsSceneAndItsEnd) {
    TempFolder data;
    const auto result = runSkyvale("--headless --max-seconds 0.5 --data-dir " + data.quoted() +
                                   " --events " + data.quoted("ev.jsonl"));
    ASSERT_EQ(result.status, 0) << result.out;
    const auto events = readEvents(data.path() / "ev.jsonl");
    // Guards the front() and back() calls below, which are undefined on an empty vector.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["event"], "reset") << "a fresh install sets itself up first";
    // Searched for by name, so other events may come between the reset and the first scene.
    const auto loaded = std::find_if(events.begin(), events.end(),
                                     [](const auto& e) { return e["event"] == "scene_loaded"; });
    ASSERT_NE(loaded, events.end());
    EXPECT_EQ((*loaded)["scene"], "Menu") << "the game starts in the menu";
    EXPECT_EQ(events.back()["event"], "exit");
    // Half a second of game time at 60 frames a second is 30 frames.
    EXPECT_EQ(events.back()["frame"], 30);
    EXPECT_NEAR(events.back()["t"].get<double>(), 0.5, 1e-6);
}

TEST(CommandLineTest, AReplayRunsHeadlessUntilItsLastLine) {
    // The inner block closes the stream, so the whole replay is on disk before the game opens it.
    TempFolder data;
    {
        std::ofstream replay(data.path() / "walk.rpl");
        // Right is held from frame 0, space joins it for frame 40 alone, and the bare 41 lets go
        // of both. The last line is 89, so frames 0 to 89 are played, which makes the 90 expected
        // below.
        replay << "skyvale-replay 1\nseed 7\ntouch 0\n0 right\n40 right space\n41\n89\n";
    }
    const std::string args =
        "--replay " + data.quoted("walk.rpl") + " --data-dir " + data.quoted() + " --events -";
    ASSERT_EQ(runSkyvale("--headless --max-seconds 0.1 --data-dir " + data.quoted()).status, 0)
        << "the first start sets things up, so both runs below start alike";
    const auto first = runSkyvale(args);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_THAT(first.out, HasSubstr("\"frame\":90"));
    EXPECT_THAT(first.out, HasSubstr("\"reason\":\"replay-end\""));
    EXPECT_EQ(runSkyvale(args).out, first.out) << "the same replay gives the same events";
}

// The held buttons a replay lets go of are found in one pass over the names, so a line holding
// 100,000 of them plays its frames in seconds; looked up one by one in each other it took hours.
TEST(CommandLineTest, AReplayLineOfAHundredThousandHoldsPlaysThrough) {
    constexpr int kHolds = 100'000;
    // Minutes, not seconds: the arm64 build plays it under an emulator, many times slower.
    constexpr int kHangGuardSeconds = 600;
    TempFolder data;
    {
        std::ofstream replay(data.path() / "holds.rpl");
        replay << "skyvale-replay 1\n0";
        for (int i = 0; i < kHolds; ++i) {
            replay << " hold:B" << i;
        }
        // A bare frame number holds nothing, so all the names are let go of together at frame 4.
        replay << "\n4\n";
    }
    const auto result = test::runSkyvaleWithin(kHangGuardSeconds,
                                               "--replay " + data.quoted("holds.rpl") +
                                                   " --data-dir " + data.quoted() + " --events -");
    EXPECT_EQ(result.status, 0) << "124 is the guard's: the replay did not end in time";
    EXPECT_THAT(result.out, HasSubstr("\"reason\":\"replay-end\""));
}

TEST(CommandLineTest, ABrokenReplayNamesItsLine) {
    TempFolder data;
    {
        std::ofstream replay(data.path() / "bad.rpl");
        replay << "skyvale-replay 1\nseed 7\n0 right\n10 jump\n";
    }
    const auto result =
        runSkyvale("--replay " + data.quoted("bad.rpl") + " --data-dir " + data.quoted());
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.out, HasSubstr("line 4"));
}

TEST(CommandLineTest, ADamagedStoreIsSetAsideAndTheGameGoesOn) {
    TempFolder data;
    const std::string garbage = "this is not a database, it is a note from a broken disk";
    {
        std::ofstream broken(data.path() / "prefs.sqlite", std::ios::binary);
        broken << garbage;
    }
    const auto run = runSkyvale("--headless --max-seconds 0.1 --data-dir " + data.quoted());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr("prefs.sqlite.damaged-"));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The file set aside must match the damaged one byte for byte, hence binary mode for
            // both writing and reading.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    // The output is compared whole, so the store that took the damaged one's place must open
    // without another message.
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get Coins").out, "0\n");
}

TEST(CommandLineTest, AHeadlessScreenshotIsAPng) {
    TempFolder data;
    const auto result = runSkyvale("--headless --data-dir " + data.quoted() + " --screenshot " +
                                   data.quoted("shot.png") + " --at-seconds 0.1");
    ASSERT_EQ(result.status, 0) << result.out;
    std::ifstream png(data.path() / "shot.png", std::ios::binary);
    // Zeroed, so a missing or short file fails the comparison instead of leaving unset bytes in
    // it. A PNG starts with a non-text byte and then the letters PNG, which is why the check skips
    // one.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The overlay reaches the screenshot of a headless run of the first level.
TEST(CommandLineTest, DebugDrawChangesTheScreenshot) {
    TempFolder data;
    const std::string run = "--headless --level 0 --data-dir " + data.quoted() + " --at-seconds 1";
    ASSERT_EQ(runSkyvale(run + " --screenshot " + data.quoted("plain.png")).status, 0);
    const auto drawn = runSkyvale(run + " --debug-draw --screenshot " + data.quoted("wire.png"));
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    const std::string plain = fileBytes(data.path() / "plain.png");
    // A missing file reads as empty, and would otherwise count as different from the overlay's
    // picture.
    ASSERT_FALSE(plain.empty());
    // Compared as a flag, so a failure prints no PNG bytes.
    EXPECT_TRUE(plain != fileBytes(data.path() / "wire.png"));
}

} // namespace
} // namespace sky
