/*
 * Builds small Tiled maps as JSON in memory and checks how they are read and judged. The first
 * tests go through parse alone and look at the resulting layers and objects, or at the LevelError
 * thrown. The fixture's tests add the registered prefabs and sprite sheets: whole lists run
 * through checkLevels, which reports to two streams and a return code, and single maps run through
 * checkLevel. The refusal tests start from a map that is otherwise good and spoil one thing, so
 * the error can be pinned to it.
 */
#include "platform/sprite_library.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"
#include "support/tiled_json.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace sky {
namespace {

using namespace test::tiled;
using ::testing::HasSubstr;

// ---------------------------------------------------------------- what Tiled shows is what plays

json hidden(json layerOrObject) {
    // Works on its own copy, so the caller's layer or object stays visible and can be used again
    // in the next case.
    layerOrObject["visible"] = false;
    return layerOrObject;
}

json objectLayer(json objects) {
    return {{"type", "objectgroup"}, {"name", "more"}, {"objects", std::move(objects)}};
}

// Offsets are in pixels with y pointing down, as Tiled stores them; a negative y moves the layer
// up.
json offset(json layer, float x, float y) {
    layer["offsetx"] = x;
    layer["offsety"] = y;
    return layer;
}

// Tiled hides layers and objects, moves layers and groups, and places objects from templates; a
// level plays what a designer sees there.
TEST(TiledMapShownTest, HiddenLayersAndObjectsAreLeftOutAndOffsetsMove) {
    // Six columns by three rows of 16 pixel tiles, so the map is 96 by 48 pixels.
    const std::vector<std::string> rows = {"......", "......", "######"};
    const auto withLayer = [&](json layer) {
        json map = tiledMap(rows, nlohmann::json::array({startOn(1, 1)}));
        map["layers"].push_back(std::move(layer));
        return parse(map);
    };
    // A note without a class would be refused if it were shown.
    const json note = point(5, "", {40, 8}, "note");

    // The one layer left is the map's own ground.
    EXPECT_EQ(
        withLayer(hidden(tileLayer({"######", "......", "......"}, "hidden"))).tileLayers.size(),
        1u);
    // The three cases hide the note itself, then its layer, then a group two levels above it. The
    // map still has its player start, so an empty list also shows that the start is not kept among
    // the objects.
    EXPECT_TRUE(withLayer(objectLayer(nlohmann::json::array({hidden(note)}))).objects.empty());
    EXPECT_TRUE(withLayer(hidden(objectLayer(nlohmann::json::array({note})))).objects.empty());
    EXPECT_TRUE(withLayer(hidden({{"type", "group"},
                                  {"name", "g"},
                                  {"layers", nlohmann::json::array(
                                                 {objectLayer(nlohmann::json::array({note}))})}}))
                    .objects.empty());

    const json coin = point(6, "Coin", {40, 24}, "coin");
    const Vec2 unmoved =
        withLayer(objectLayer(nlohmann::json::array({coin}))).objects.at(0).position;
    const Vec2 moved = withLayer(offset(objectLayer(nlohmann::json::array({coin})), 32, -16))
                           .objects.at(0)
                           .position;
    // 32 pixels right is 2 tiles, and 16 pixels up in Tiled is 1 unit up in the world, where y
    // grows upwards.
    EXPECT_EQ(moved - unmoved, (Vec2{2.0f, 1.0f}));
    const json group =
        offset({{"type", "group"},
                {"name", "g"},
                {"layers", {offset(objectLayer(nlohmann::json::array({coin})), 16, 0)}}},
               16, 16);
    // Offsets of a group and of the layer in it add up: 16 + 16 pixels across gives 2 units right,
    // 16 + 0 pixels down gives 1 unit down.
    EXPECT_EQ(withLayer(group).objects.at(0).position - unmoved, (Vec2{2.0f, -1.0f}));

    const TiledMap shifted =
        withLayer(offset(tileLayer({"#.....", "......", "......"}, "up"), 32, 16));
    // The only tile is drawn at column 0, row 0 and moves by 32 / 16 = 2 columns and 16 / 16 = 1
    // row, leaving its old cell empty.
    EXPECT_NE(shifted.typeOf(shifted.cell(shifted.tileLayers.at(1), 2, 1)), nullptr);
    EXPECT_EQ(shifted.typeOf(shifted.cell(shifted.tileLayers.at(1), 0, 0)), nullptr);
}

TEST(TiledMapShownTest, RefusesWhatItCannotShowAsTiledDoes) {
    const std::vector<std::string> rows = {"......", "......", "######"};
    struct Case {
        std::string what;
        json layer;
        std::string object;
        std::string field;
        std::string problem;
    };
    // The object is otherwise complete, so the template key alone causes the refusal.
    json fromTemplate = point(5, "Coin", {40, 8}, "coin");
    fromTemplate["template"] = "coin.tx";
    // The added layer comes after the ground and the start's layer, hence layers[2]. Its first
    // ground tile is at index 2 * 6 + 0 = 12, and one row further down would be row 3 of a map
    // with rows 0 to 2. The last object starts inside at x 88, but 88 + 16 = 104 is past the 96
    // pixel edge.
    const std::vector<Case> cases = {
        {"an object from a template", objectLayer(nlohmann::json::array({fromTemplate})),
         "object 5 \"coin\"", "template", "export the map with --detach-templates"},
        {"tiles moved by half a tile", offset(tileLayer(rows, "half"), 8, 0), "", "offsetx",
         "a tile layer moves by whole tiles of 16 pixels"},
        {"a tile moved out of the map", offset(tileLayer(rows, "out"), 0, 16), "",
         "layers[2].data[12]", "moves tile 1 (column 0, row 2) out of the map"},
        {"an object moved out of the map",
         offset(objectLayer(nlohmann::json::array({point(5, "Coin", {88, 8})})), 16, 0), "object 5",
         "x", "moved by 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json map = tiledMap(rows, nlohmann::json::array({startOn(1, 1)}));
        map["layers"].push_back(c.layer);
        const LevelError e = errorOf([&] { parse(map); });
        EXPECT_EQ(e.object(), c.object);
        EXPECT_THAT(e.field(), HasSubstr(c.field));
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// ---------------------------------------------------------------- checking a level

// The game's own prefabs and sheets, as `--check-levels` has them.
class LevelCheckTest : public ::testing::Test {
protected:
    // No render device is given: these tests look up sheets and frames but draw nothing.
    SpriteLibrary sprites{nullptr};
    PrefabRegistry prefabs;
    // Stands in for the disk: map text by path. The paths carry the "levels/" folder, while the
    // lists given to check name the files without it.
    std::map<std::string, std::string> files;
    std::ostringstream out;
    std::ostringstream err;

    static constexpr const char* kSheet = "tiles_stage1";

    void SetUp() override {
        registerLevelPrefabs(prefabs, sprites);
        writeFiles();
    }

    void writeFiles() {
        // Starting from an empty map brings back files that an earlier case erased or overwrote.
        files.clear();
        files["levels/a.tmj"] = good().dump();
        files["levels/b.tmj"] =
            good(nlohmann::json::array({point(7, "Bronze", {40, 24}, "gold")})).dump();
    }

    // The player on the left, the end on the right, and whatever else is given.
    static json good(json more = json::array(), std::vector<std::string> rows = {}) {
        if (rows.empty()) {
            rows = {"..........", "..........", "##########"};
        }
        // The start takes id 1 and the end id 2, so extra objects use ids from 3 up. The end
        // covers x 128 to 160, the last two of ten columns, and the two rows above the ground;
        // other rows passed in must keep that width.
        json objects = {startOn(1, 1), rect(2, "EndGame", {128, 0, 32, 32}, "end")};
        // A null value, which is what {} passes here, loops zero times just like an empty array.
        for (json& o : more) {
            objects.push_back(std::move(o));
        }
        return tiledMap(rows, objects, kSheet);
    }

    int check(const std::vector<std::string>& list) {
        const LevelSource source = [this](const std::string& path) {
            const auto found = files.find(path);
            if (found == files.end()) {
                // Object and field are left empty, so the message is only the file name and the
                // problem, as in "b.tmj: cannot be read".
                throw LevelError(std::string(fileNameOf(path)), "", "", "cannot be read");
            }
            return found->second;
        };
        return checkLevels(listedLevels(LevelList(list), source), prefabs, sprites, out, err);
    }
};

TEST_F(LevelCheckTest, GoodLevelsGiveALineEachAndZero) {
    EXPECT_EQ(check({"a.tmj", "b.tmj"}), kLevelsGood) << err.str();
    // The end counts as an object and the start does not: a.tmj has 1, and the Bronze coin makes
    // it 2 in b.tmj.
    EXPECT_EQ(out.str(), "level 0: a.tmj, 10 x 3 tiles, 1 object\n"
                         "level 1: b.tmj, 10 x 3 tiles, 2 objects\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(LevelCheckTest, TheFirstRefusalGoesToErrAndGivesTwo) {
    struct Case {
        std::string what;
        std::function<void()> spoil;
        std::string message;
    };
    // All the cases spoil the second of three listed levels. The last uses 1e400, beyond the
    // largest double of about 1.8e308, so the JSON parser itself fails and its text must still
    // come out under the file and field.
    const std::vector<Case> cases = {
        {"unknown setting",
         [this] {
             files["levels/b.tmj"] =
                 good(nlohmann::json::array(
                          {point(7, "Bronze", {40, 24}, "gold",
                                 nlohmann::json::array({property("wroth", "int", 2)}))}))
                     .dump();
         },
         "b.tmj: object 7 \"gold\": property \"wroth\": prefab Bronze has no such setting\n"},
        {"missing file", [this] { files.erase("levels/b.tmj"); }, "b.tmj: cannot be read\n"},
        {"not a map", [this] { files["levels/b.tmj"] = "[]"; },
         "b.tmj: expected a Tiled map object\n"},
        {"a number beyond a double", [this] { files["levels/b.tmj"] = R"({"width": 1e400})"; },
         "b.tmj: width: [json.exception.out_of_range.406] number overflow parsing '1e400'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are rewritten and both streams emptied before the spoiling, as the fixture is
        // shared by all rows of this test.
        writeFiles();
        out.str("");
        err.str("");
        c.spoil();
        EXPECT_EQ(check({"a.tmj", "b.tmj", "a.tmj"}), kLevelsRefused);
        EXPECT_EQ(err.str(), c.message);
        // The line for level 0 was already written when b.tmj was refused and it stays; the good
        // third level gets no line because checking stops at the first refusal.
        EXPECT_EQ(out.str(), "level 0: a.tmj, 10 x 3 tiles, 1 object\n");
    }
}

// What used to pass the check and then fail or play wrong: each refused with the file, the
// object and the field.
TEST_F(LevelCheckTest, MeaningSheetsAndFramesAreCheckedBeforeAnythingPlays) {
    struct Case {
        std::string what;
        json map;
        std::string object;
        std::string field;
        std::string problem;
    };
    json twoEnds = good(nlohmann::json::array({rect(3, "EndGame", {0, 0, 16, 16}, "early")}));
    json noEnd = good();
    // Layer 1 holds the objects, and index 1 in it is the end, after the start at index 0.
    noEnd["layers"][1]["objects"].erase(1);
    json unknownFrame = good();
    unknownFrame["tilesets"][0]["tiles"][0]["properties"][0]["value"] = "nope";
    json unknownSheet = good();
    unknownSheet["properties"][0]["value"] = "tiles_stage9";
    // In the buried case the end's columns 8 and 9 are ground in both of its rows, 0 and 1. In the
    // next, the start stands in column 1 and the bottom row has its gap there.
    const std::vector<Case> cases = {
        {"no end", noEnd, "", "layers", "no EndGame object"},
        {"two ends", twoEnds, "object 3 \"early\"", "class", "a second EndGame"},
        {"an end buried in ground", good({}, {"........##", "........##", "##########"}),
         "object 2 \"end\"", "y", "the end lies wholly inside ground"},
        {"no ground under the start", good({}, {"..........", "..........", "#.########"}),
         "object 1 \"PlayerStart\"", "x", "no ground under the start in column 1"},
        {"no hit points",
         good(nlohmann::json::array({point(3, "Slime", {56, 24}, "s",
                                           nlohmann::json::array({property("hp", "int", 0)}))})),
         "object 3 \"s\"", "property \"hp\"", "expected 1 to 1000, got 0"},
        {"fewest items above the most",
         good(nlohmann::json::array(
             {point(3, "Chest", {56, 24}, "c",
                    {property("minItems", "int", 4), property("maxItems", "int", 2)})})),
         "object 3 \"c\"", "property \"minItems\"", "4 is above maxItems 2"},
        {"a look that is not listed",
         good(nlohmann::json::array(
             {point(3, "Decoration", {56, 24}, "d",
                    nlohmann::json::array({property("look", "string", "palm")}))})),
         "object 3 \"d\"", "property \"look\"", "expected one of `"},
        {"an unknown sheet", unknownSheet, "", "property \"tiles\"",
         "no sprite sheet sprites/tiles_stage9.json"},
        {"an unknown frame", unknownFrame, "", "tile 1 property \"frame\"",
         "has no frame \"nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing happens inside the call too, so a refusal counts whether it comes from reading
        // the map or from checking it.
        const LevelError e =
            errorOf([&] { checkLevel(parse(c.map, "bad.tmj"), prefabs, sprites); });
        EXPECT_EQ(e.file(), "bad.tmj");
        EXPECT_EQ(e.object(), c.object);
        // Object and field must match in full here; only the problem text is matched in part.
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

} // namespace
} // namespace sky
