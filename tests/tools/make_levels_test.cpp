#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using ::testing::HasSubstr;
using ::testing::Not;

// A small level on flat ground: the start, three flames and chests, the end, and `more` in the
// row the player runs along; `wall` stands as high as the map where `more` has a '#'.
std::string layout(const std::string& header, const std::string& more = "..........") {
    const std::string row = "#.P.f.c.f.c.f.c." + more + "..........E.#";
    std::string above = "#" + std::string(row.size() - 2, '.') + "#";
    for (std::size_t i = 0; i < more.size(); ++i) {
        if (more[i] == '#') {
            above[16 + i] = '#';
        }
    }
    return header + "tiles: tiles_stage1\n---\n" + above + "\n" + above + "\n" + row + "\n" +
           std::string(row.size(), '#') + "\n";
}

class MakeLevelsTest : public ::testing::Test {
protected:
    TempFolder folder;

    test::CommandResult make(const std::string& text, const std::string& flags = "") {
        std::ofstream(folder.path() / "try.txt") << text;
        return test::runShell(
            "python3 " +
            test::shellQuoted(std::string(test::sourceDir()) + "/tools/levels/make_levels.py") +
            " --out " + folder.quoted("maps") + " " + flags + " " + folder.quoted("try.txt"));
    }
    nlohmann::json map() const {
        std::ifstream in(folder.path() / "maps" / "try.tmj");
        return nlohmann::json::parse(in);
    }
    // The first object of this class in the map written, or null.
    nlohmann::json object(const std::string& type) const {
        const nlohmann::json written = map();
        for (const auto& layer : written["layers"]) {
            for (const auto& o : layer.value("objects", nlohmann::json::array())) {
                if (o["type"] == type) {
                    return o;
                }
            }
        }
        return nullptr;
    }
};

// A layout places any prefab the game has, with its settings typed as the game declares them,
// and names other objects by name; the map it writes passes the game's own check.
TEST_F(MakeLevelsTest, ALegendPlacesAnyPrefabWithTypedSettingsAndReferences) {
    const auto made = make(layout("legend K: Knight speed=3 hp=6\n"
                                  "legend A: Portal name=west partner=@east\n"
                                  "legend B: Portal name=east partner=@west UseOnPortal=false\n",
                                  "K...A...B."));
    ASSERT_EQ(made.status, 0) << made.out;
    const nlohmann::json knight = object("Knight");
    ASSERT_FALSE(knight.is_null());
    EXPECT_EQ(knight["properties"],
              nlohmann::json::parse(R"([{"name": "speed", "type": "float", "value": 3.0},
                                        {"name": "hp", "type": "int", "value": 6}])"));
    std::map<std::string, nlohmann::json> portals;
    const nlohmann::json written = map();
    for (const auto& o : written["layers"][1]["objects"]) {
        if (o["type"] == "Portal") {
            portals[o["name"]] = o;
        }
    }
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_EQ(portals["west"]["properties"][0]["value"], portals["east"]["id"]);
    EXPECT_EQ(portals["east"]["properties"][0]["value"], portals["west"]["id"]);

    const auto checked = test::runSkyvale("--check-levels " + folder.quoted("maps/try.tmj"));
    EXPECT_EQ(checked.status, 0) << checked.out;
}

// `w=` and `h=` make a legend's object a rectangle of that many tiles, its character on the
// bottom left cell, as a route hint needs; standing on the player's way it blocks nothing.
TEST_F(MakeLevelsTest, ALegendsSizeMakesARectangleThePathWalksThrough) {
    const auto made = make(layout("legend n: RouteHint action=double w=2 h=3\n", "n........."));
    ASSERT_EQ(made.status, 0) << made.out;
    const nlohmann::json hint = object("RouteHint");
    ASSERT_FALSE(hint.is_null());
    // The rows above the run are 0 and 1, the run's row 2: the rectangle reaches up to row 0.
    constexpr int kTile = 16;
    EXPECT_EQ(hint["x"], 16 * kTile);
    EXPECT_EQ(hint["y"], 0);
    EXPECT_EQ(hint["width"], 2 * kTile);
    EXPECT_EQ(hint["height"], 3 * kTile);
    EXPECT_FALSE(hint.contains("point"));
    EXPECT_EQ(
        hint["properties"],
        nlohmann::json::parse(R"([{"name": "action", "type": "string", "value": "double"}])"));
    const auto checked = test::runSkyvale("--check-levels " + folder.quoted("maps/try.tmj"));
    EXPECT_EQ(checked.status, 0) << checked.out;
}

TEST_F(MakeLevelsTest, RefusesWhatTheGameWouldNotPlayNamingTheLine) {
    struct Case {
        std::string what;
        std::string header;
        std::string row;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an unknown class", "legend K: Kinght\n", "K.........",
         "legend K: expected a prefab's class"},
        {"an unknown setting", "legend K: Knight sped=3\n", "K.........",
         "Knight has no setting 'sped'"},
        {"a value of another type", "legend K: Knight hp=lots\n", "K.........", "'lots' is no int"},
        {"a character taken", "legend #: Knight\n", "..........", "'#' already stands for"},
        {"a reference to nobody", "legend A: Portal name=west partner=@east\n", "A.........",
         "0 objects are named east"},
        {"a rectangle with one side", "legend n: RouteHint w=2\n", "n.........",
         "legend n: a rectangle needs both w= and h="},
        {"a side of no size", "legend n: RouteHint w=0 h=2\n", "n.........",
         "'0' is no size in tiles"},
        {"a wall the player cannot pass", "", "#####.....",
         "the end cannot be reached: the path breaks after column 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto made = make(layout(c.header, c.row));
        EXPECT_EQ(made.status, 1) << made.out;
        EXPECT_THAT(made.out, HasSubstr(c.message));
        EXPECT_FALSE(fs::exists(folder.path() / "maps" / "try.tmj"));
    }
}

// A pair of doors takes the player through a wall no jump crosses, and only a pair that leads
// past it does.
TEST_F(MakeLevelsTest, ADoorPairLeadsThroughAWallNoJumpCrosses) {
    const std::string doors = "legend A: Portal name=west partner=@east\n"
                              "legend B: Portal name=east partner=@west\n";
    struct Case {
        std::string what;
        std::string row;
        int status;
    };
    const std::vector<Case> cases = {
        {"the doors on both sides", "..A.#..B..", 0},
        {"both doors before the wall", "A.B.#.....", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder.path() / "maps" / "try.tmj");
        const auto made = make(layout(doors, c.row));
        EXPECT_EQ(made.status, c.status) << made.out;
        EXPECT_EQ(fs::exists(folder.path() / "maps" / "try.tmj"), c.status == 0);
    }
}

// A finished level needs its three flames and chests; a draft may do without, with a warning.
TEST_F(MakeLevelsTest, ADraftMayLackFlamesAndChests) {
    const std::string text = "tiles: tiles_stage1\n---\n#.P.f......E.#\n##############\n";
    const auto refused = make(text);
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, HasSubstr("1 flames, expected 3"));
    const auto draft = make(text, "--draft");
    EXPECT_EQ(draft.status, 0) << draft.out;
    EXPECT_THAT(draft.out, HasSubstr("1 flames, expected 3 (a draft)"));
    EXPECT_TRUE(fs::exists(folder.path() / "maps" / "try.tmj"));
}

// The shipped maps are what their layouts make, so a layout and its map never drift apart.
TEST(MakeLevelsShippedTest, TheLayoutsMakeTheShippedMaps) {
    TempFolder out;
    const auto made = test::runShell(
        "python3 " +
        test::shellQuoted(std::string(test::sourceDir()) + "/tools/levels/make_levels.py") +
        " --out " + out.quoted());
    ASSERT_EQ(made.status, 0) << made.out;
    const fs::path levels = fs::path(test::sourceDir()) / "tools/levels";
    for (const auto& entry : fs::directory_iterator(levels)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        const std::string map = entry.path().stem().string() + ".tmj";
        SCOPED_TRACE(map);
        const auto read = [](const fs::path& file) {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(read(out.path() / map),
                  read(fs::path(test::sourceDir()) / "assets/levels" / map));
    }
}

} // namespace
} // namespace sky
