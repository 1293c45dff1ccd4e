/*
 * Runs the game as a child process to pin down how it takes level files: by `--check-levels`, by
 * `--level-file`, and by `--level` from its list. Each test judges a run by its exit status and
 * printed text, and some then read saved values back through the `prefs` command. Bad maps are
 * mostly made in memory by spoiling a good one, then written to a temporary folder that must
 * outlive the runs reading it. Status 2 stands for a refusal, while 0 also covers a run that fell
 * back to another level.
 */
#include "support/asset_folder.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::AssetFolder;
using test::runSkyvale;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// Parses the file afresh on each call, so a case can spoil its copy without touching another's. A
// missing or malformed file makes the parse throw, which fails the test.
json shippedLevel() {
    std::ifstream in(std::filesystem::path(test::sourceDir()) / "assets/levels/level-0.tmj");
    return json::parse(in);
}

// Gives a reference into `map`, so edits through it change the map itself. Only top-level layers
// are searched, and the first object group wins.
json& objectsOf(json& map) {
    for (json& layer : map["layers"]) {
        if (layer["type"] == "objectgroup") {
            return layer["objects"];
        }
    }
    throw std::logic_error("the shipped level has no object layer");
}

// The first object the player does not start at.
json& firstPrefab(json& map) {
    // An object with no type would count too: the lookup adds a null, which differs from
    // "PlayerStart".
    for (json& object : objectsOf(map)) {
        if (object["type"] != "PlayerStart") {
            return object;
        }
    }
    throw std::logic_error("the shipped level has no prefabs");
}

// Writes the text where `at` points in the map as it stands: JSON values hold no number as big as
// a hostile file may give.
std::string withLiteral(json map, const std::function<json&(json&)>& at, const std::string& text) {
    // The marker must not occur elsewhere in the map, as only its first occurrence is replaced.
    constexpr std::string_view kMarker = "@literal@";
    constexpr std::string_view kQuotedMarker = "\"@literal@\"";
    // The marker is dumped as a quoted string, and the replacement takes the quotes away with it,
    // so the text lands as bare JSON: `"x":"@literal@"` becomes `"x":1e400`. The same works for a
    // whole array.
    at(map) = kMarker;
    std::string dumped = map.dump();
    return dumped.replace(dumped.find(kQuotedMarker), kQuotedMarker.size(), text);
}

// With no files named, the check goes over the game's own levels; two names are enough to show
// that it reported them.
TEST(LevelsCommandLineTest, TheShippedLevelsPassTheCheck) {
    const auto result = runSkyvale("--check-levels");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_THAT(result.out, HasSubstr("level-0.tmj"));
    EXPECT_THAT(result.out, HasSubstr("level-2.tmj"));
}

TEST(LevelsCommandLineTest, ABrokenLevelIsNamedAndExitsWithTwo) {
    TempFolder assets;
    std::filesystem::create_directories(assets.path() / "levels");
    // One good level stands beside the broken one, so the failure has to be pinned on the right
    // file.
    std::filesystem::copy(std::filesystem::path(test::assetDir()) / "levels" / "level-0.tmj",
                          assets.path() / "levels" / "level-0.tmj");
    // Tiles are checked against the sprite sheets, so the good level needs them here as well.
    // Without a recursive option the copy takes only the files directly inside each folder.
    for (const char* folder : {"sprites", "animators"}) {
        std::filesystem::copy(std::filesystem::path(test::assetDir()) / folder,
                              assets.path() / folder);
    }
    {
        // The enclosing block closes both streams, so the files are complete on disk before the
        // game reads them.
        std::ofstream list(assets.path() / "levels" / "levels.json");
        list << R"({"levels": ["level-0.tmj", "level-1.tmj"]})";
        std::ofstream broken(assets.path() / "levels" / "level-1.tmj");
        // Well-formed JSON, but with no size, layers or tilesets, so the refusal comes from
        // reading it as a map and not from the parser.
        broken << R"({"type": "map", "orientation": "orthogonal"})";
    }
    // The assets folder is passed as an environment variable set for this one command, which is
    // why it goes through the shell helper.
    const auto checked = test::runShell("SKYVALE_ASSETS=" + assets.quoted() + " '" +
                                        std::string(test::skyvaleBinary()) + "' --check-levels");
    EXPECT_EQ(checked.status, 2) << checked.out;
    EXPECT_THAT(checked.out, HasSubstr("level-1.tmj"));
}

TEST(LevelsCommandLineTest, ALevelFileIsPlayedOrRefusedBeforeAnythingStarts) {
    TempFolder data;
    const std::string good = std::string(test::sourceDir()) + "/assets/levels/level-1.tmj";
    const auto played = runSkyvale("--headless --max-seconds 0.5 --level-file '" + good +
                                   "' --data-dir " + data.quoted());
    EXPECT_EQ(played.status, 0) << played.out;
    {
        std::ofstream broken(data.path() / "broken.tmj");
        broken << R"({"type": "map", "orientation": "orthogonal"})";
    }
    // No time limit is given, since the run should end at the refusal.
    const auto refused = runSkyvale("--headless --level-file " + data.quoted("broken.tmj") +
                                    " --data-dir " + data.quoted());
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.out, HasSubstr("broken.tmj"));
}

// What passes the check plays: a level whose tiles name a sheet or frame the game lacks, or whose
// objects cannot be built, is refused by the check of the files given, wherever they are, and
// before it is played, instead of passing and then playing another level.
TEST(LevelsCommandLineTest, TheFilesGivenAreCheckedAsTheyWouldPlay) {
    TempFolder folder;
    const std::filesystem::path good = folder.path() / "good.tmj";
    std::filesystem::copy_file(
        std::filesystem::path(test::sourceDir()) / "tests/e2e/levels/spikes.tmj", good);
    std::ifstream in(good);
    json map = json::parse(in);
    // Each call spoils its own copy of the good map, so a file has exactly one fault. The
    // temporary stream closes at the end of its statement, before the quoted path is handed back
    // for a command line.
    const auto spoilt = [&](const std::string& name, const std::function<void(json&)>& spoil) {
        json copy = map;
        spoil(copy);
        std::ofstream(folder.path() / name) << copy.dump();
        return folder.quoted(name);
    };
    // Relies on the map's first property being "tiles", the one that names the sprite sheet.
    const std::string sheet =
        spoilt("sheet.tmj", [](json& m) { m["properties"][0]["value"] = "tiles_stage9"; });
    const std::string frame = spoilt("frame.tmj", [](json& m) {
        m["tilesets"][0]["tiles"][0]["properties"][0]["value"] = "no_such_frame";
    });

    // The unspoilt map has to pass first, or the refusals below would not prove that the single
    // change caused them.
    const auto checked = runSkyvale("--check-levels " + folder.quoted("good.tmj"));
    EXPECT_EQ(checked.status, 0) << checked.out;
    EXPECT_THAT(checked.out, HasSubstr("good.tmj, 16 x 6 tiles, 2 objects"));

    const std::pair<std::string, std::string> refusals[] = {
        {sheet, "sheet.tmj: property \"tiles\": no sprite sheet sprites/tiles_stage9.json"},
        {frame, "has no frame \"no_such_frame\""},
    };
    for (const auto& [file, message] : refusals) {
        SCOPED_TRACE(file);
        // One bad file turns the status to 2, yet the good one before it is still reported.
        const auto both = runSkyvale("--check-levels " + folder.quoted("good.tmj") + " " + file);
        EXPECT_EQ(both.status, 2) << both.out;
        EXPECT_THAT(both.out, HasSubstr("good.tmj, 16 x 6 tiles"));
        EXPECT_THAT(both.out, HasSubstr(message));

        const auto played = runSkyvale("--headless --max-seconds 1 --level-file " + file +
                                       " --data-dir " + folder.quoted("data"));
        EXPECT_EQ(played.status, 2) << played.out;
        EXPECT_THAT(played.out, HasSubstr(message));
        // A file asked for by name must not be swapped for another level, as happens with a
        // refused level of the list.
        EXPECT_THAT(played.out, Not(HasSubstr("instead")));
    }
}

// Files that once crashed the game or ran it out of memory are refused like any broken level: by
// the check, before a level file is played, and when the game itself loads a level.
TEST(LevelsCommandLineTest, HostileLevelFilesAreRefusedWithTheirFaultNotAborted) {
    // The text is a function so that each map, some of them very large, is built only when its
    // case runs. The message must appear in all three ways of loading.
    struct Case {
        std::string what;
        std::function<std::string()> text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a number beyond a double",
         [] {
             // The largest double is about 1.8e308, so 1e400 already fails in the JSON parser.
             return withLiteral(
                 shippedLevel(), [](json& m) -> json& { return firstPrefab(m)["x"]; }, "1e400");
         },
         ".x: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"a coordinate beyond a float",
         [] {
             // 1e39 fits a double but not a float, whose limit is about 3.4e38. It therefore
             // parses, can be set as a plain value, and is caught by the later range check.
             json map = shippedLevel();
             firstPrefab(map)["x"] = 1e39;
             return map.dump();
         },
         ": x: out of range: 1e+39"},
        {"5000 nested group layers",
         [] {
             const json map = shippedLevel();
             std::string groups;
             std::string closing;
             // Each round opens an array holding one group and adds its matching close, so two
             // rounds give `[{..."layers": [{..."layers": L}]}]`, with the map's own layers as L.
             for (int i = 0; i < 5000; ++i) {
                 groups += R"([{"type": "group", "layers": )";
                 closing += "}]";
             }
             return withLiteral(
                 map, [](json& m) -> json& { return m["layers"]; },
                 groups + map["layers"].dump() + closing);
         },
         "groups may nest 8 deep, no deeper"},
        {"100k objects on one spot",
         [] {
             json map = shippedLevel();
             json& objects = objectsOf(map);
             // Copied, not referenced: adding to the array may move its elements and leave a
             // reference to the first prefab dangling.
             const json coin = firstPrefab(map);
             for (int i = 0; i < 100000; ++i) {
                 objects.push_back({{"id", 100000 + i},
                                    {"type", "Bronze"},
                                    {"x", coin["x"]},
                                    {"y", coin["y"]},
                                    {"point", true}});
             }
             return map.dump();
         },
         "objects, more than the 1000 a map may have"},
    };
    const std::string good = std::string(test::sourceDir()) + "/assets/levels/level-1.tmj";
    std::ifstream goodFile(good);
    const std::string goodText{std::istreambuf_iterator<char>(goodFile), {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order sets the level numbers: the bad file is level 0 and the good one level 1,
        // which the fallback message below depends on.
        const AssetFolder assets({{"bad.tmj", c.text()}, {"good.tmj", goodText}});
        const std::string data = " --data-dir " + assets.folder().quoted("data");

        const auto played = runSkyvale("--headless --max-seconds 1 --level-file " +
                                       assets.folder().quoted("levels/bad.tmj") + data);
        EXPECT_EQ(played.status, 2) << played.out;
        EXPECT_THAT(played.out, HasSubstr("skyvale: bad.tmj"));
        EXPECT_THAT(played.out, HasSubstr(c.message));

        const auto checked = assets.run("--check-levels");
        EXPECT_EQ(checked.status, 2) << checked.out;
        EXPECT_THAT(checked.out, HasSubstr("bad.tmj"));
        EXPECT_THAT(checked.out, HasSubstr(c.message));

        // The game names the refusal and plays the last good level instead.
        const auto loaded = assets.run("--headless --level 0 --max-seconds 1 --events -" + data);
        // Here the refusal is not fatal, because the list still holds a level that can be played.
        EXPECT_EQ(loaded.status, 0) << loaded.out;
        EXPECT_THAT(loaded.out, HasSubstr("skyvale: level 0: bad.tmj"));
        EXPECT_THAT(loaded.out, HasSubstr(c.message));
        EXPECT_THAT(loaded.out, HasSubstr("playing level 1 instead"));
    }
}

TEST(LevelsCommandLineTest, AnEndlessLevelFileIsRefusedOnceTooBig) {
    // The device never ends, so the limit has to stop the reading itself. 8388608 bytes are 8 x
    // 1024 x 1024.
    const auto refused = runSkyvale("--headless --max-seconds 1 --level-file /dev/zero");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_THAT(refused.out, HasSubstr("zero: more than the 8388608 bytes a level file may have"));
}

// Straight into a level, the menu's first-run set-up never runs: the start-up does it instead.
TEST(LevelsCommandLineTest, AFreshInstallPlaysTheFirstLevelHeadless) {
    TempFolder data;
    const auto run = runSkyvale("--headless --level 0 --max-seconds 2 --data-dir " + data.quoted() +
                                " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(R"("level":0,"scene":"Game")"));
    // Read by a second process after the game has exited, so the values must have reached the data
    // folder. The key holds a space and needs the quotes.
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 'FirstRun 5'").out, "1\n");
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 0").out, "1\n")
        << "level 0 unlocked";
}

TEST(LevelsCommandLineTest, TheLevelFlagChoosesAndRemembersTheLevel) {
    TempFolder data;
    // The folder is new and the test unlocks nothing beforehand, so the flag alone opens level 2.
    const auto run = runSkyvale("--headless --level 2 --max-seconds 0.5 --data-dir " +
                                data.quoted() + " --events -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_THAT(run.out, HasSubstr(R"("level":2,"scene":"Game")"));
    EXPECT_EQ(runSkyvale("prefs --data-dir " + data.quoted() + " get 'Current level'").out, "2\n");
}

} // namespace
} // namespace sky
