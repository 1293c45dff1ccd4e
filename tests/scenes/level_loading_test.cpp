/*
 * Follows a level from Tiled's JSON to spawned game objects and checks each step on the way.
 * Parsing comes first: good maps, the shift that puts the start at the world's origin, and a table
 * of spoiled maps whose LevelError must name file, object and field. Then the prefab registry is
 * tested on hand-made objects, without any JSON. After that maps are parsed, built into a template
 * with a registry and sprite sheets declared here, and instantiated in a test world, where
 * colliders, pictures and tags are examined. The level prefabs reuse that fixture, and the list of
 * levels is read last.
 */
#include "level/sign_message.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"
#include "support/tiled_json.hpp"
#include "support/world_fixture.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sky {
namespace {

using nlohmann::json;
using namespace test::tiled;
using ::testing::HasSubstr;

// For positions that come out of arithmetic alone; boxes that went through Box2D need the wider
// kSkin.
constexpr float kNear = 1e-4f;
// Box2D pads every polygon by its skin.
constexpr float kSkin = 0.02f;
// The layer handed to the template builder, on which the ground and platform boxes are expected to
// be.
constexpr int kGroundLayer = 6;

// Tiled keeps a cell's flips in the top bits of its number, above the tile's gid. So kFlipXFlag |
// 1u is tile 1 mirrored left to right.
constexpr std::uint32_t kFlipXFlag = 0x80000000u;
// The flip across the diagonal, which Tiled uses to store a quarter turn. The parser refuses it,
// while it keeps the plain flips.
constexpr std::uint32_t kDiagonalFlag = 0x20000000u;

// ---------------------------------------------------------------- parsing

TEST(TiledMapTest, ReadsSizeSheetTilesAndTypedProperties) {
    // The good map is 6 x 3 tiles, with its ground on the bottom row, so cell (5, 2) is the last
    // of its 18 and (5, 1) the empty one above it.
    const TiledMap map = parse(goodMap());
    EXPECT_EQ(map.fileName, "level-1.tmj");
    EXPECT_EQ(map.width, 6);
    EXPECT_EQ(map.height, 3);
    EXPECT_EQ(map.tilesSheet, "test_tiles");
    ASSERT_EQ(map.tileLayers.size(), 1u);
    EXPECT_EQ(map.tileLayers[0].name, "ground");
    const TileType* ground = map.typeOf(map.cell(map.tileLayers[0], 5, 2));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->kind, TileKind::Ground);
    EXPECT_EQ(ground->frame, "ground_top");
    // An empty cell has no tile type, so whoever walks the cells must expect a null here.
    EXPECT_EQ(map.typeOf(map.cell(map.tileLayers[0], 5, 1)), nullptr);

    ASSERT_EQ(map.objects.size(), 1u) << "the PlayerStart is not an object to build";
    const MapObject& coin = map.objects[0];
    EXPECT_EQ(coin.id, 12);
    EXPECT_EQ(coin.name, "coin");
    EXPECT_EQ(coin.type, "Coin");
    EXPECT_EQ(coin.size, (Vec2{}));
    // A value keeps the type the map declares for it, int, float, bool or string; the registry
    // later compares that type with the one a setting wants.
    EXPECT_EQ(coin.properties.at("worth"), PropertyValue(5));
    EXPECT_EQ(coin.properties.at("speed"), PropertyValue(1.5f));
    EXPECT_EQ(coin.properties.at("shiny"), PropertyValue(true));
    EXPECT_EQ(coin.properties.at("label"), PropertyValue(std::string("x")));
}

TEST(TiledMapTest, ReadsClassWhereTiled19WroteIt) {
    json map = goodMap();
    auto& tile = map["tilesets"][0]["tiles"][1];
    // The value must be copied before the old key is erased. The tile then has no "type" at all.
    tile["class"] = tile["type"];
    tile.erase("type");
    auto& coin = map["layers"][1]["objects"][1];
    coin["class"] = "Coin";
    // The object keeps an empty "type" beside its "class", so the reader may not stop at the first
    // key it finds: an empty one has to give way as well.
    coin["type"] = "";
    const TiledMap parsed = parse(map);
    EXPECT_EQ(parsed.tileTypes.at(2).kind, TileKind::Platform);
    EXPECT_EQ(parsed.objects.at(0).type, "Coin");
}

TEST(TiledMapTest, KeepsFlipsAndReadsLayersInsideGroups) {
    json map = goodMap();
    // Index 12 in a map 6 wide is row 12 / 6 = 2, column 0, the cell read back below. The flag
    // must be gone from its gid, or the tile would match no tileset.
    map["layers"][0]["data"][12] = kFlipXFlag | 1u;
    // The outer braces make an array of one group, which holds the tile layer and the object
    // layer. Both must still be found, as if they lay at the top.
    map["layers"] = {{{"type", "group"}, {"name", "all"}, {"layers", map["layers"]}}};
    const TiledMap parsed = parse(map);
    ASSERT_EQ(parsed.tileLayers.size(), 1u);
    const TileCell& flipped = parsed.cell(parsed.tileLayers[0], 0, 2);
    EXPECT_EQ(flipped.gid, 1u);
    EXPECT_TRUE(flipped.flipX);
    EXPECT_FALSE(flipped.flipY);
    EXPECT_EQ(parsed.objects.size(), 1u);
}

// Tiled's compact layer format, in each compression it offers, holds the same cells as CSV.
TEST(TiledMapTest, ReadsBase64TilesAsTheSameCellsAsCsv) {
    json map = goodMap();
    // A flipped cell sets the highest bit of its number, so the comparison also covers the top
    // byte of each 32-bit cell in the binary form.
    map["layers"][0]["data"][12] = kFlipXFlag | 1u;
    const TiledMap csv = parse(map);
    // Runs over the parser's own table of names, so a compression added there is tested here
    // without a change.
    for (const auto& [name, compression] : kTileCompressionNames) {
        SCOPED_TRACE(std::string("compression \"") + name + "\"");
        json compact = map;
        compact["layers"][0] = inBase64(map["layers"][0], compression);
        const TiledMap parsed = parse(compact);
        ASSERT_EQ(parsed.tileLayers.size(), 1u);
        // Compares whole layers, names and flips included, with the CSV reading instead of a list
        // of numbers written out again.
        EXPECT_TRUE(parsed.tileLayers == csv.tileLayers);
        EXPECT_TRUE(parsed.cell(parsed.tileLayers[0], 0, 2).flipX);
    }
}

// The error names the bare file, without the folder it was asked for in, as it does for maps
// parsed from text.
TEST(TiledMapTest, ReadsAssetsAndNamesAMissingOne) {
    const LevelError e = errorOf([] { loadTiledMap("levels/no-such-level.tmj"); });
    EXPECT_EQ(e.file(), "no-such-level.tmj");
    EXPECT_THAT(e.what(), HasSubstr("cannot be read"));
}

// ---------------------------------------------------------------- coordinates

// A 10-tile-tall map whose PlayerStart is the point (48, 128) px: before the shift it is
// (3, 10 - 8) in the world, so tile (c, r) has its centre at (c + 0.5 - 3, 10 - r - 0.5 - 2).
class TiledCoordinatesTest : public ::testing::Test {
protected:
    // The map is empty and 10 x 10 tiles, 160 px a side. The start is taken out of the objects, so
    // Box is objects[0] and Dot objects[1].
    TiledMap map = parse(tiledMap(std::vector<std::string>(10, ".........."),
                                  {point(1, "PlayerStart", {48, 128}),
                                   rect(2, "Box", {64, 96, 32, 16}), point(3, "Dot", {0, 160})}));
};

// `start` is the one position kept from before the shift; the point it was read from becomes the
// world's origin, and all other positions are measured from there.
TEST_F(TiledCoordinatesTest, StartIsReadBeforeTheShift) {
    EXPECT_EQ(map.start, (Vec2{3.0f, 2.0f}));
    EXPECT_EQ(map.worldPoint({48, 128}), (Vec2{0.0f, 0.0f}));
}

TEST_F(TiledCoordinatesTest, TileCentres) {
    struct Case {
        int column;
        int row;
        Vec2 centre;
    };
    // Rows count down from the top while y goes up. Row 0 has its centre at 10 - 0.5 - 2 = 7.5 and
    // row 9 at 10 - 9.5 - 2 = -1.5.
    const Case cases[] = {
        {0, 0, {-2.5f, 7.5f}}, // top left
        {3, 7, {0.5f, 0.5f}},  // the tile just right of and above the start point
        {2, 8, {-0.5f, -0.5f}}, {9, 9, {6.5f, -1.5f}}, // bottom right
        {3, 0, {0.5f, 7.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.column << ", " << c.row);
        const Vec2 centre = map.tileCentre(c.column, c.row);
        EXPECT_NEAR(centre.x, c.centre.x, kNear);
        EXPECT_NEAR(centre.y, c.centre.y, kNear);
    }
}

TEST_F(TiledCoordinatesTest, ObjectsSitAtTheirCentreOrPoint) {
    struct Case {
        std::string type;
        Vec2 position;
        Vec2 size;
    };
    // The box spans x 64..96, y 96..112 px: its centre (80, 104) px is (5, 3.5) before the shift.
    const Case cases[] = {{"Box", {2.0f, 1.5f}, {2.0f, 1.0f}}, {"Dot", {-3.0f, -2.0f}, {}}};
    // Dot lies at (0, 160) px, the bottom left corner: (0, 0) before the shift, (-3, -2) after it.
    // A point has no size, and its place is not moved to any centre.
    ASSERT_EQ(map.objects.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(map.objects[i].type, cases[i].type);
        EXPECT_NEAR(map.objects[i].position.x, cases[i].position.x, kNear);
        EXPECT_NEAR(map.objects[i].position.y, cases[i].position.y, kNear);
        EXPECT_EQ(map.objects[i].size, cases[i].size);
    }
}

// ---------------------------------------------------------------- malformed maps

TEST(TiledErrorsTest, EachRefusalNamesFileObjectAndField) {
    // Each case breaks one thing in a good map, so the refusal can be traced to that alone.
    struct Case {
        std::string what;
        std::function<void(json&)> spoil;
        // Empty when the fault is not in an object, and also when the object has lost its id:
        // without one there is nothing to name it by, and the field gives its path instead.
        std::string object;
        std::string field;
        std::string problem;
    };
    // The return type is written out so that the cases change the map itself and not a copy.
    const auto coin = [](json& m) -> json& { return m["layers"][1]["objects"][1]; };
    const auto coinProperty = [coin](json& m) -> json& { return coin(m)["properties"][0]; };
    const std::string coinLabel = "object 12 \"coin\"";
    // The paths count as the JSON does, from 0. Cell 13 of a map 6 wide is row 13 / 6 = 2, column
    // 13 % 6 = 1, the place the message for tile 99 gives; 18 is 6 x 3, the cells a layer must
    // have.
    const std::vector<Case> cases = {
        {"isometric", [](json& m) { m["orientation"] = "isometric"; }, "", "orientation",
         "expected orthogonal"},
        {"infinite", [](json& m) { m["infinite"] = true; }, "", "infinite", "finite"},
        {"big tiles", [](json& m) { m["tilewidth"] = 32; }, "", "tilewidth", "16 pixels"},
        {"no sheet", [](json& m) { m["properties"] = json::array(); }, "", "property \"tiles\"",
         "missing"},
        {"sheet as a number", [](json& m) { m["properties"][0] = property("tiles", "int", 3); }, "",
         "property \"tiles\"", "expected string, got int"},
        {"short data", [](json& m) { m["layers"][0]["data"].erase(0); }, "", "layers[0].data",
         "expected 18 tiles, got 17"},
        {"base64 without its text", [](json& m) { m["layers"][0]["encoding"] = "base64"; }, "",
         "layers[0].data", "expected a string of base64, got array"},
        {"another encoding", [](json& m) { m["layers"][0]["encoding"] = "xml"; }, "",
         "layers[0].encoding", "expected csv or base64, got xml"},
        {"compressed CSV", [](json& m) { m["layers"][0]["compression"] = "zlib"; }, "",
         "layers[0].compression", "expected none"},
        {"zstd",
         [](json& m) {
             // The layer is first made a good base64 one and only then renamed, so the name of the
             // compression is the one thing wrong. Left as CSV, it would be refused for having any
             // compression.
             m["layers"][0] = inBase64(m["layers"][0]);
             m["layers"][0]["compression"] = "zstd";
         },
         "", "layers[0].compression", "expected zlib, gzip or none, got zstd"},
        {"external tileset", [](json& m) { m["tilesets"][0]["source"] = "stage1.tsx"; }, "",
         "tilesets[0].source", "embed it"},
        {"unknown tile class", [](json& m) { m["tilesets"][0]["tiles"][0]["type"] = "Lava"; }, "",
         "tilesets[0].tiles[0].type", "tile class \"Lava\""},
        {"tile without frame",
         [](json& m) { m["tilesets"][0]["tiles"][1]["properties"] = json::array(); }, "",
         "tilesets[0].tiles[1] property \"frame\"", "missing"},
        {"tile in no tileset", [](json& m) { m["layers"][0]["data"][13] = 99; }, "",
         "layers[0].data[13]", "tile 99 (column 1, row 2)"},
        {"rotated tile", [](json& m) { m["layers"][0]["data"][13] = kDiagonalFlag | 1u; }, "",
         "layers[0].data[13]", "only flips"},
        {"image layer",
         [](json& m) {
             m["layers"].push_back({{"type", "imagelayer"}});
         },
         "", "layers[2].type", "imagelayer is not supported"},
        {"broken layer in a group",
         [](json& m) {
             // A copy of the ground layer without its cells, put one level down: the path in the
             // refusal has to include the group it lies in.
             json inner = m["layers"][0];
             inner["data"] = json::array();
             m["layers"].push_back({{"type", "group"}, {"layers", {inner}}});
         },
         "", "layers[2].layers[0].data", "expected 18 tiles, got 0"},
        {"colour property", [=](json& m) { coinProperty(m)["type"] = "color"; }, coinLabel,
         "property \"worth\"", "type color is not supported"},
        {"value unlike its type", [=](json& m) { coinProperty(m)["value"] = "five"; }, coinLabel,
         "property \"worth\"", "declared int, the value is string"},
        {"property twice", [=](json& m) { coin(m)["properties"][1]["name"] = "worth"; }, coinLabel,
         "property \"worth\"", "named twice"},
        {"polygon", [=](json& m) { coin(m)["polygon"] = json::array(); }, coinLabel, "polygon",
         "only rectangles and points"},
        {"rotated object", [=](json& m) { coin(m)["rotation"] = 90; }, coinLabel, "rotation",
         "not supported"},
        {"object without x", [=](json& m) { coin(m).erase("x"); }, coinLabel, "x", "missing"},
        {"object without id", [=](json& m) { coin(m).erase("id"); }, "", "layers[1].objects[1].id",
         "missing"},
        {"no PlayerStart", [](json& m) { m["layers"][1]["objects"].erase(0); }, "", "layers",
         "no PlayerStart"},
        {"two PlayerStarts", [=](json& m) { coin(m)["type"] = "PlayerStart"; }, coinLabel, "class",
         "a second PlayerStart (the first is object 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map for every case, since `spoil` changes it in place.
        json map = goodMap();
        c.spoil(map);
        const LevelError e = errorOf([&] { parse(map); });
        EXPECT_EQ(e.file(), "level-1.tmj");
        EXPECT_EQ(e.object(), c.object);
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// zlib data whose base64 needs no padding, so that more base64 may follow it: the first of
// layers that fill more and more of their cells with the tiles in turn.
std::string unpaddedZlib(std::vector<std::uint32_t> cells) {
    // The cells are filled one more each turn and stay filled, so the data keeps changing and with
    // it the length of its zlib form.
    for (std::size_t filled = 0; filled < cells.size(); ++filled) {
        // Runs through the gids from 1 up to the number of tile characters and begins again; 0
        // would leave the cell empty.
        cells[filled] = static_cast<std::uint32_t>(filled % kTileChars.size()) + 1;
        const std::string text = encodeTileData(cells, TileCompression::Zlib);
        // Base64 turns three bytes into four digits and pads what is left over with '='. No '=' at
        // the end means a whole number of threes, so text put after it is read as further bytes
        // and not refused as digits after padding.
        if (text.back() != '=') {
            return text;
        }
    }
    // Marks the test as failed without ending it; the caller still gets a string to go on with.
    ADD_FAILURE() << "every layer's zlib data needs padding";
    return "";
}

// A layer saved in base64 whose text is not what its encoding and compression say, or not as many
// cells as the map: each is refused at the layer's data, in the file named.
TEST(TiledErrorsTest, Base64DataUnlikeWhatTheLayerSaysIsRefusedAtItsData) {
    struct Case {
        std::string what;
        std::string compression;
        // Makes the layer's text from the good map's 18 cells. The cells come by value, so a case
        // may change them freely.
        std::function<std::string(std::vector<std::uint32_t>)> data;
        std::string field;
        std::string problem;
    };
    // Encodes in one format, whatever the layer will claim to be in, with cells added or left off
    // at the end: -1 gives 17 cells, 1 gives 19, the added one being 0.
    const auto as = [](TileCompression compression, int moreCells = 0) {
        return [=](std::vector<std::uint32_t> cells) {
            // The sum is done in int because moreCells may be negative; it must not go below zero
            // before it is turned back to a size.
            cells.resize(static_cast<std::size_t>(static_cast<int>(cells.size()) + moreCells));
            return encodeTileData(cells, compression);
        };
    };
    // Encodes good cells first and then damages the text, for faults in the base64 or at the end
    // of the compressed data.
    const auto zlibThen = [](std::function<std::string(std::string)> change) {
        return [=](std::vector<std::uint32_t> cells) {
            return change(encodeTileData(cells, TileCompression::Zlib));
        };
    };
    // Here the encoding is right and one cell is wrong, so the refusal must come from the check of
    // the cells after decoding.
    const auto withCell = [](std::size_t i, std::uint32_t raw) {
        return [=](std::vector<std::uint32_t> cells) {
            cells[i] = raw;
            return encodeTileData(cells, TileCompression::Zlib);
        };
    };
    // The cases go from the outside in: the base64 text, the number of tiles, the compressed
    // stream, then the cells. Cutting one digit leaves a length that is no multiple of 4. Cutting
    // four digits is valid base64 again but takes at most three bytes, all from zlib's four-byte
    // checksum, so every tile can be read and the data is still refused. "AAAA" stands for three
    // zero bytes, the 3 in the message. Padding in front is found at character 2, the first '='.
    const std::vector<Case> cases = {
        {"not base64", "zlib", zlibThen([](std::string t) { return t.replace(4, 1, "*"); }),
         "layers[0].data", "not base64: character 4 is none of its 64 digits"},
        {"padding inside", "zlib", zlibThen([](std::string t) { return "AA==" + t; }),
         "layers[0].data", "not base64: character 2"},
        {"cut inside a group of digits", "zlib",
         zlibThen([](std::string t) { return t.substr(0, t.size() - 1); }), "layers[0].data",
         "not a multiple of 4"},
        {"a tile short", "", as(TileCompression::None, -1), "layers[0].data",
         "expected 18 tiles, got 17 tiles"},
        {"a tile short, compressed", "zlib", as(TileCompression::Zlib, -1), "layers[0].data",
         "expected 18 tiles, got 17 tiles"},
        {"a tile more, compressed", "gzip", as(TileCompression::Gzip, 1), "layers[0].data",
         "expected 18 tiles, got more"},
        {"no data", "zlib", [](std::vector<std::uint32_t>) { return std::string(); },
         "layers[0].data", "zlib data cut short after 0 tiles"},
        {"the checksum cut off", "zlib",
         zlibThen([](std::string t) { return t.substr(0, t.size() - 4); }), "layers[0].data",
         "zlib data cut short"},
        {"more after the end", "zlib",
         [](std::vector<std::uint32_t> cells) { return unpaddedZlib(std::move(cells)) + "AAAA"; },
         "layers[0].data", "3 bytes after the end of the zlib data"},
        {"gzip said to be zlib", "zlib", as(TileCompression::Gzip), "layers[0].data",
         "not zlib data: incorrect header check"},
        {"zlib said to be gzip", "gzip", as(TileCompression::Zlib), "layers[0].data",
         "not gzip data"},
        {"uncompressed said to be zlib", "zlib", as(TileCompression::None), "layers[0].data",
         "not zlib data"},
        // The cells are checked as CSV cells are, and named by their place the same way.
        {"a tile in no tileset", "zlib", withCell(13, 99), "layers[0].data[13]",
         "tile 99 (column 1, row 2) has no class"},
        {"a rotated tile", "zlib", withCell(13, kDiagonalFlag | 1u), "layers[0].data[13]",
         "only flips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json map = goodMap();
        json& layer = map["layers"][0];
        // Read before the data is replaced below, because `layer` refers into the same map.
        const auto cells = layer["data"].get<std::vector<std::uint32_t>>();
        layer["encoding"] = "base64";
        // An empty name means no compression, as in the case that is one tile short without any.
        layer["compression"] = c.compression;
        layer["data"] = c.data(cells);
        const LevelError e = errorOf([&] { parse(map); });
        EXPECT_EQ(e.file(), "level-1.tmj");
        EXPECT_EQ(e.object(), "");
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// The text breaks off in the middle of an object. The JSON reader's error must come out as a
// LevelError like the others, with the name the caller passed as the file.
TEST(TiledErrorsTest, TextThatIsNotJsonNamesTheFile) {
    const LevelError e = errorOf([] { parseTiledMap("{\"width\": ", "level-3.tmj"); });
    EXPECT_EQ(e.file(), "level-3.tmj");
    EXPECT_THAT(e.what(), HasSubstr("level-3.tmj: not JSON"));
}

// ---------------------------------------------------------------- prefab registry

class PrefabRegistryTest : public ::testing::Test {
protected:
    PrefabRegistry registry;
    std::vector<PrefabSettings> built;

    void SetUp() override {
        // A setting's type is the type of its default, which is why "gold" is wrapped in
        // std::string and "target" given an empty ObjectRef. The pair of numbers is the range
        // allowed, both ends included. The bar in the coin's description is there for the
        // reference table, which has to escape it.
        registry.add({"Coin",
                      "A coin | worth something.",
                      {{"worth", 1, "Points it gives.", {0, 10}},
                       {"speed", 2.5f, "How fast it spins.", {0.5, 5}},
                       {"shiny", false, "Whether it glints."},
                       {"label", std::string("gold"), "What it says."},
                       {"target", ObjectRef{}, "What it points at."}},
                      [this](GameObject&, const PrefabSettings& s) { built.push_back(s); }});
        // A prefab may have no settings and nothing to build it with; it must still pass as a
        // class for an object.
        registry.add({"Marker", "Nothing but a place.", {}, {}});
    }

    // An object as the parser would give it, with the id and name the expected messages repeat.
    // Place and size stay zero, since the registry tests do not look at them.
    MapObject coin(Properties properties) const {
        return {12, "coin", "Coin", {}, {}, std::move(properties)};
    }
    // A map without tiles or sheet is enough here. The file name is set because each refusal
    // begins with it.
    TiledMap mapWith(std::vector<MapObject> objects) const {
        TiledMap map;
        map.fileName = "level-1.tmj";
        map.objects = std::move(objects);
        return map;
    }
};

TEST_F(PrefabRegistryTest, SettingsAreTheObjectsOverTheDefaults) {
    const TiledMap map = mapWith({});
    // "worth" comes from the object, 5 over the default 1, and "shiny" is left to the default. An
    // empty label is still a value, so it wins over "gold".
    const PrefabSettings s =
        registry.settingsFor(map, coin({{"worth", 5}, {"speed", 3}, {"label", std::string()}}));
    EXPECT_EQ(s.get<int>("worth"), 5);
    EXPECT_FLOAT_EQ(s.get<float>("speed"), 3.0f) << "a whole number does for a float";
    EXPECT_FALSE(s.get<bool>("shiny"));
    EXPECT_EQ(s.get<std::string>("label"), "");
    EXPECT_TRUE(s.get<ObjectRef>("target").none()) << "an object setting names none by default";
    // Asking for a setting under the wrong type or by an unknown name is a mistake in the prefab's
    // code and not in a level, so it is a std::logic_error and no LevelError.
    EXPECT_THROW(s.get<int>("speed"), std::logic_error);
    EXPECT_THROW(s.get<int>("colour"), std::logic_error);
}

TEST_F(PrefabRegistryTest, RefusesUnknownPrefabsSettingsAndTypes) {
    struct Case {
        // The object to refuse, written as id, name, class, position, size and properties.
        MapObject object;
        std::string message;
    };
    // Whole numbers are taken for a float setting but not the other way round, and a bool takes no
    // number. The 6 given for "speed" is reported as 6.0, so it is made a float before its range
    // is checked. The smallest int is there because a range check that subtracts or negates could
    // overflow on it.
    const std::vector<Case> cases = {
        {{3, "lamp", "Lamp", {}, {}, {}},
         "level-1.tmj: object 3 \"lamp\": class: no prefab named \"Lamp\""},
        {{4, "", "", {}, {}, {}},
         "level-1.tmj: object 4: class: empty: an object names its prefab by its class"},
        {coin({{"colour", std::string("red")}}),
         "level-1.tmj: object 12 \"coin\": property \"colour\": prefab Coin has no such setting"},
        {coin({{"worth", std::string("lots")}}),
         "level-1.tmj: object 12 \"coin\": property \"worth\": expected int, got string"},
        {coin({{"worth", 1.5f}}),
         "level-1.tmj: object 12 \"coin\": property \"worth\": expected int, got float"},
        {coin({{"shiny", 1}}),
         "level-1.tmj: object 12 \"coin\": property \"shiny\": expected bool, got int"},
        {coin({{"worth", 11}}),
         "level-1.tmj: object 12 \"coin\": property \"worth\": expected 0 to 10, got 11"},
        {coin({{"worth", std::numeric_limits<int>::min()}}),
         "level-1.tmj: object 12 \"coin\": property \"worth\": expected 0 to 10, got -2147483648"},
        {coin({{"speed", 0.25f}}),
         "level-1.tmj: object 12 \"coin\": property \"speed\": expected 0.5 to 5, got 0.25"},
        {coin({{"speed", 6}}),
         "level-1.tmj: object 12 \"coin\": property \"speed\": expected 0.5 to 5, got 6.0"},
        {{5, "", "Marker", {}, {}, {{"worth", 1}}},
         "level-1.tmj: object 5: property \"worth\": prefab Marker has no such setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A good coin comes first, so validate must go on past an object that is in order to reach
        // the bad one.
        const TiledMap map = mapWith({coin({}), c.object});
        // Compares the whole message and not a part: its order of file, object, property and
        // problem is what someone editing a level reads.
        EXPECT_STREQ(errorOf([&] { registry.validate(map); }).what(), c.message.c_str());
    }
    // 0 and 10 for "worth", 0.5 and 5 for "speed" are the ends themselves. The 5 is an int for a
    // float setting, so the end holds after conversion too.
    EXPECT_NO_THROW(registry.validate(mapWith({coin({{"worth", 2}}),
                                               coin({{"worth", 0}, {"speed", 5}}),
                                               coin({{"worth", 10}, {"speed", 0.5f}}),
                                               {6, "", "Marker", {}, {}, {}}})))
        << "the ends of a range are in it";
}

TEST_F(PrefabRegistryTest, RefusesNamesTakenTwice) {
    // "Coin" was added in SetUp. "PlayerStart" is kept back because the parser takes objects of
    // that class as the start, so a prefab of that name would never be built.
    EXPECT_THROW(registry.add({"Coin", "", {}, {}}), std::invalid_argument);
    EXPECT_THROW(registry.add({"PlayerStart", "", {}, {}}), std::invalid_argument);
    // "Gem" is used again and again from here on. That works only if a refused prefab leaves
    // nothing behind; otherwise the later ones would fail for a name already taken and not for
    // their own fault.
    EXPECT_THROW(registry.add({"Gem", "", {{"a", 1, ""}, {"a", 2, ""}}, {}}),
                 std::invalid_argument);
    EXPECT_THROW(registry.add({"Gem", "", {{"a", 1, "", {2, 3}}}, {}}), std::invalid_argument)
        << "a default outside its range";
    EXPECT_THROW(registry.add({"Gem", "", {{"a", true, "", {0, 1}}}, {}}), std::invalid_argument)
        << "a range on a bool";
    EXPECT_THROW(registry.add({"Gem", "", {{"a", ObjectRef{}, "", {0, 1}}}, {}}),
                 std::invalid_argument)
        << "a range on an object";
    EXPECT_THROW(registry.add({"Gem", "", {{"a", ObjectRef{3}, ""}}, {}}), std::invalid_argument)
        << "a default naming an object of some map";
    EXPECT_THROW(
        registry.add(
            {"Gem", "", {{.name = "a", .defaultValue = 1, .meaning = "", .refersTo = "Coin"}}, {}}),
        std::invalid_argument)
        << "a class for what a number names";
    EXPECT_THROW(
        registry.add(
            {"Gem", "", {{.name = "a", .defaultValue = 1, .meaning = "", .required = true}}, {}}),
        std::invalid_argument)
        << "a number required to name an object";
    // None of the refused prefabs was kept, not even in part.
    EXPECT_EQ(registry.find("Gem"), nullptr);
}

TEST_F(PrefabRegistryTest, ReferenceTableListsPrefabsAndTheirSettings) {
    // Compares the table to the letter: prefabs in the order they were added, their settings under
    // them with the first cell blank, ranges beside the type, strings in quotes and an object that
    // names none as 0. The doubled backslash is C++ escaping; the table has a single one before
    // the bar.
    EXPECT_EQ(registry.markdownReference(),
              "| Prefab | Setting | Type | Default | Meaning |\n"
              "|--------|---------|------|---------|---------|\n"
              "| `Coin` | | | | A coin \\| worth something. |\n"
              "| | `worth` | int, 0 to 10 | `1` | Points it gives. |\n"
              "| | `speed` | float, 0.5 to 5 | `2.5` | How fast it spins. |\n"
              "| | `shiny` | bool | `false` | Whether it glints. |\n"
              "| | `label` | string | `\"gold\"` | What it says. |\n"
              "| | `target` | object | `0` | What it points at. |\n"
              "| `Marker` | | | | Nothing but a place. |\n");
}

// ---------------------------------------------------------------- level template

// The sheets the test maps and the level prefabs draw from, with no image behind them. The props
// sheet puts pivots at the bottom, as the game's does, so pictures must make up for it.
class LevelTemplateTest : public test::WorldTest {
protected:
    SpriteLibrary sprites{nullptr};
    PrefabRegistry prefabs;
    // Filled by the Dot prefab below each time one is built, in the order of building.
    std::vector<std::string> builtAt;

    void SetUp() override {
        // The map names its sheet "test_tiles" and the template looks under "sprites/". Every
        // frame starts at another x, so a test can tell from sprite.x alone which frame a picture
        // shows: 0 is ground, 16 the platform, 32 the spikes.
        sprites.addSheet("sprites/test_tiles", json::parse(R"({
            "image": "sprites/test_tiles.png", "pivot": [0.5, 0.5],
            "frames": {"ground_top": [0, 0, 16, 16], "platform": [16, 0, 16, 16],
                       "spikes": [32, 0, 16, 16], "wall": [48, 0, 16, 16]}})"));
        // Again one x per frame, and the pickup test below lists these numbers: change a frame's
        // place here and its row there together.
        sprites.addSheet(kPropsSheet, json::parse(R"({
            "image": "sprites/props.png", "pivot": [0.5, 0.0],
            "frames": {"gate_0": [0, 0, 32, 48], "coin_bronze_0": [32, 0, 16, 16],
                       "coin_silver_0": [48, 0, 16, 16], "gem_red": [64, 0, 16, 16],
                       "gem_green": [80, 0, 16, 16], "gem_blue": [96, 0, 16, 16],
                       "flame_0": [112, 0, 16, 16], "sign": [128, 0, 16, 16],
                       "spikes": [144, 0, 16, 16]}})"));
        // A prefab that only notes the name of the object it was given and the size it was set to,
        // which shows that the template passes both on.
        prefabs.add({"Dot", "", {{"size", 1, ""}}, [this](GameObject& o, const PrefabSettings& s) {
                         builtAt.push_back(o.name() + " size " +
                                           std::to_string(s.get<int>("size")));
                     }});
    }

    GameObject& spawn(const json& map) {
        // The whole path in one call: JSON to map, map to template, template to objects in the
        // world at the origin. An error on the way throws out of here, before anything is spawned.
        const TemplateRef level = buildLevelTemplate(parse(map), prefabs, sprites, kGroundLayer);
        return world.instantiate(*level, {});
    }

    // Finds boxes by the name of their object, in the order the search returns them. Tests that
    // use [0] and [1] count on the runs of a row coming left to right.
    std::vector<BoxCollider2D*> colliders(const GameObject& level, std::string_view name) const {
        std::vector<BoxCollider2D*> found;
        for (BoxCollider2D* c : level.getComponentsInChildren<BoxCollider2D>()) {
            if (c->gameObject().name() == name) {
                found.push_back(c);
            }
        }
        return found;
    }
};

// Takes the rectangle by its lower left corner. The skin may push each side out, so a corner can
// be off by one skin and a width or height by two.
void expectBox(const Collider2D& c, Rect expected) {
    const Rect b = c.bounds();
    EXPECT_NEAR(b.x, expected.x, kSkin);
    EXPECT_NEAR(b.y, expected.y, kSkin);
    EXPECT_NEAR(b.w, expected.w, 2 * kSkin);
    EXPECT_NEAR(b.h, expected.h, 2 * kSkin);
}

TEST_F(LevelTemplateTest, SolidTilesMergeIntoOneBoxPerRunOfAKind) {
    // The player stands on column 1 of the bottom row, whose top is y = 0.
    GameObject& level = spawn(tiledMap({"..........", "..===.....", "..........", "####..##^^"},
                                       nlohmann::json::array({startOn(1, 2)})));
    // The level's object takes the file's name without its extension; "(Clone)" is added when the
    // template is instantiated.
    EXPECT_EQ(level.name(), "level-1(Clone)");
    const auto ground = colliders(level, "Ground");
    ASSERT_EQ(ground.size(), 2u);
    // The start is in the middle of column 1, x 1.5 from the left edge, so column c begins at c -
    // 1.5. The first run covers columns 0 to 3, x -1.5 to 2.5; the second begins at column 6, x
    // 4.5. The spikes beside it are not part of it.
    expectBox(*ground[0], {-1.5f, -1.0f, 4.0f, 1.0f});
    expectBox(*ground[1], {4.5f, -1.0f, 2.0f, 1.0f});
    const auto platform = colliders(level, "Platform");
    ASSERT_EQ(platform.size(), 1u);
    // Columns 2 to 4 begin at x 0.5. Row 1 is two rows above the bottom one, whose top is y 0, so
    // its tiles reach from 1 to 2.
    expectBox(*platform[0], {0.5f, 1.0f, 3.0f, 1.0f});
    const PhysicsWorld& bodies = world.physics().bodies();
    for (const BoxCollider2D* solid : {ground[0], ground[1], platform[0]}) {
        EXPECT_FALSE(solid->isTrigger);
        // The layer is the one given to buildLevelTemplate, not one the map chooses.
        EXPECT_EQ(solid->gameObject().layer(), kGroundLayer);
        EXPECT_EQ(bodies.shapeBody(solid->shapeId()), bodies.shapeBody(ground[0]->shapeId()))
            << "a level's ground costs Box2D one body, not one per run";
    }
}

TEST_F(LevelTemplateTest, SpikesAreTriggersAlongTheirFloorTaggedSpikes) {
    GameObject& level =
        spawn(tiledMap({"......", "##^^^#"}, nlohmann::json::array({startOn(0, 0)})));
    const auto spikes = colliders(level, "Spikes");
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_TRUE(spikes[0]->isTrigger);
    EXPECT_TRUE(spikes[0]->gameObject().compareTag("Spikes"));
    // The start is at x 0.5 in column 0, so columns 2 to 4 cover 1.5 to 4.5. The box stands on the
    // bottom of its row and is half a tile high, so a body has to come down among the spikes to
    // touch it.
    expectBox(*spikes[0], {1.5f, -1.0f, 3.0f, 0.5f});
    EXPECT_EQ(colliders(level, "Ground").size(), 2u) << "spikes split the ground into two runs";
    EXPECT_EQ(world.findAllWithTag("Spikes").size(), 1u);
}

TEST_F(LevelTemplateTest, DecorDrawsButNeitherBlocksNorSplitsRuns) {
    json map = tiledMap({"....", "####"}, nlohmann::json::array({startOn(0, 0)}));
    // The second row lies over two of the ground's cells. If decor counted when runs are formed,
    // the ground would fall into pieces.
    map["layers"].push_back(tileLayer({"~~..", ".~~."}, "decor"));
    GameObject& level = spawn(map);
    ASSERT_EQ(colliders(level, "Ground").size(), 1u);
    EXPECT_EQ(level.getComponentsInChildren<BoxCollider2D>().size(), 2u) << "ground and fall";
    // Four ground tiles and four decor tiles: a tile is drawn once for each layer it is on, also
    // where they overlap.
    EXPECT_EQ(level.getComponentsInChildren<SpriteRenderer>().size(), 8u);
}

TEST_F(LevelTemplateTest, AFallAreaLiesUnderTheWholeMap) {
    GameObject& level =
        spawn(tiledMap({"......", "......", "##..##"}, nlohmann::json::array({startOn(0, 1)})));
    // One box serves the whole map, although the ground has a gap: whatever leaves the level
    // downwards must meet it.
    const auto fall = colliders(level, "Fall");
    ASSERT_EQ(fall.size(), 1u);
    EXPECT_TRUE(fall[0]->isTrigger);
    EXPECT_EQ(fall[0]->gameObject().tag(), tags::kFall);
    const Vec2 at = fall[0]->gameObject().transform().position();
    const Vec2 bottomRow = colliders(level, "Ground")[0]->gameObject().transform().position();
    EXPECT_LT(at.y + fall[0]->size.y / 2.0f, bottomRow.y - 1.0f) << "below the bottom row";
    // The map is 6 wide, so its middle is x 3 from the left, less the start's 0.5.
    EXPECT_NEAR(at.x, 2.5f, kNear) << "centred under the map";
    EXPECT_GT(fall[0]->size.x, 6.0f) << "wider than the map";
}

// A column with nothing on the map's bottom is a pit, shaded from the lower ground top beside it
// down to the bottom; only pictures are added, never a body.
TEST_F(LevelTemplateTest, PitsAreShadedDarkFromTheLowerSideDownWithoutABody) {
    sprites.addSheet("sprites/pit_tiles", json::parse(R"({
        "image": "sprites/pit_tiles.png", "pivot": [0.5, 0.5],
        "frames": {"ground_top": [0, 0, 16, 16], "platform": [16, 0, 16, 16],
                   "spikes": [32, 0, 16, 16], "wall": [48, 0, 16, 16],
                   "pit_top": [64, 0, 16, 16], "pit": [80, 0, 16, 16]}})"));
    // Columns 2, 3 and 6 are pits; the ground beside them tops out at rows 1 and 2.
    const std::vector<std::string> rows = {".......", ".#.....", "##..##.", "##..##."};
    // Columns 2 and 3 lie between ground topping out at row 1 on the left and row 2 on the right,
    // and the lower side counts, so the shading begins at row 2. Column 6 is at the map's edge and
    // has only column 5 beside it.
    GameObject& shaded = spawn(tiledMap(rows, nlohmann::json::array({startOn(0, 1)}), "pit_tiles"));
    // The start stands on row 1's floor in column 0: cell centres from there.
    const auto centre = [&](int column, int row) {
        // The start is at x 0.5, which takes the half tile off every column. It stands at height 4
        // - 2 = 2, so the centre of row r is at 4 - r - 0.5 - 2; row 3 gives -1.5.
        return Vec2{static_cast<float>(column),
                    static_cast<float>(static_cast<int>(rows.size()) - row) - 2.5f};
    };
    // Sorted by name, and entries of one name keep the order they came in. The comparison below
    // therefore expects the pictures of each name from left to right.
    std::multimap<std::string, Vec2> pits;
    for (const SpriteRenderer* r : shaded.getComponentsInChildren<SpriteRenderer>()) {
        const std::string& name = r->gameObject().name();
        if (name == "pit_top" || name == "pit") {
            pits.emplace(name, r->gameObject().transform().position());
            EXPECT_EQ(r->gameObject().getComponent<BoxCollider2D>(), nullptr);
        }
    }
    const std::multimap<std::string, Vec2> expected = {
        {"pit", centre(2, 3)},     {"pit", centre(3, 3)},     {"pit", centre(6, 3)},
        {"pit_top", centre(2, 2)}, {"pit_top", centre(3, 2)}, {"pit_top", centre(6, 2)},
    };
    ASSERT_EQ(pits.size(), expected.size());
    // Steps through both maps together. The sizes were asserted equal before, so reaching the end
    // of one is reaching the end of the other.
    for (auto [found, want] = std::pair{pits.begin(), expected.begin()}; found != pits.end();
         ++found, ++want) {
        EXPECT_EQ(found->first, want->first);
        EXPECT_NEAR(found->second.x, want->second.x, kNear) << found->first;
        EXPECT_NEAR(found->second.y, want->second.y, kNear) << found->first;
    }
    // The same rows with the test sheet, which has no pit frames: the level must build without
    // them, and its boxes are the measure for the shaded one.
    GameObject& plain = spawn(tiledMap(rows, nlohmann::json::array({startOn(0, 1)})));
    const auto shadedBoxes = shaded.getComponentsInChildren<BoxCollider2D>();
    const auto plainBoxes = plain.getComponentsInChildren<BoxCollider2D>();
    ASSERT_EQ(shadedBoxes.size(), plainBoxes.size()) << "the same bodies with the shading";
    // Both levels were spawned at the origin, so box i of one must lie exactly where box i of the
    // other does.
    for (std::size_t i = 0; i < plainBoxes.size(); ++i) {
        expectBox(*shadedBoxes[i], plainBoxes[i]->bounds());
    }
}

TEST_F(LevelTemplateTest, EveryTileIsAPictureAtItsCentre) {
    json map = tiledMap({".=", "#^"}, nlohmann::json::array({startOn(0, 0)}));
    // Index 2 in a map 2 wide is column 0 of row 1, the ground tile, now mirrored. The other tiles
    // show that the flip stays with its own cell.
    map["layers"][0]["data"][2] = kFlipXFlag | 1u;
    GameObject& level = spawn(map);
    struct Case {
        std::string frame;
        Vec2 centre;
        int spriteX;
        bool flipX;
    };
    // The start in column 0, row 0 takes off (0.5, 1), so the tile at column 1, row 0 has its
    // centre at (1.5 - 0.5, 1.5 - 1) = (1, 0.5). The values are exact in a float, so they are
    // compared without a tolerance.
    const Case cases[] = {{"platform", {1.0f, 0.5f}, 16, false},
                          {"ground_top", {0.0f, -0.5f}, 0, true},
                          {"spikes", {1.0f, -0.5f}, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The object of a tile is named after its frame; each frame occurs once in this map, so
        // the name finds the right one.
        GameObject* tile = level.findChild(c.frame);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->transform().position(), c.centre);
        const auto* picture = tile->getComponent<SpriteRenderer>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->sprite.x, c.spriteX);
        EXPECT_EQ(picture->flipX, c.flipX);
        EXPECT_EQ(picture->sortingOrder, 0);
    }
    // Four cells, one of them empty, and an empty cell gets no object to draw.
    EXPECT_EQ(level.getComponentsInChildren<SpriteRenderer>().size(), 3u);
}

TEST_F(LevelTemplateTest, ObjectsAreBuiltByTheirPrefabWhereTheMapPutsThem) {
    GameObject& level = spawn(tiledMap(
        {"......", "......", "######"},
        {startOn(1, 1),
         point(2, "Dot", {64, 16}, "high", nlohmann::json::array({property("size", "int", 3)})),
         rect(3, "Dot", {0, 0, 32, 32})}));
    // The objects are built in the order the map lists them. The second sets no size and gets the
    // default 1.
    EXPECT_EQ(builtAt, (std::vector<std::string>{"high size 3", "Dot size 1"}))
        << "named after the object, or its prefab when it has none";
    GameObject* high = level.findChild("high");
    ASSERT_NE(high, nullptr);
    // (64, 16) px is (4, 2) from the bottom left of a map three tiles high; the start there is
    // (1.5, 1), which leaves (2.5, 1).
    EXPECT_EQ(high->transform().position(), (Vec2{2.5f, 1.0f}));
    GameObject* box = level.findChild("Dot");
    ASSERT_NE(box, nullptr);
    // A rectangle's object stands at its centre: (16, 16) px is (1, 2), and less the start that is
    // (-0.5, 1).
    EXPECT_EQ(box->transform().position(), (Vec2{-0.5f, 1.0f}));
}

TEST_F(LevelTemplateTest, RefusesBeforeSpawningWhatCannotBeBuilt) {
    struct Case {
        std::string what;
        std::function<void(json&)> spoil;
        std::string field;
        std::string problem;
    };
    // The last case spoils tile 4, which stands nowhere in a map of plain ground, and it is
    // refused all the same: the frame of every tile type is looked up, not just of those placed.
    const std::vector<Case> cases = {
        {"unknown prefab",
         [](json& m) {
             m["layers"][1]["objects"].push_back(point(2, "Lamp", {0, 0}));
         },
         "class", "no prefab named \"Lamp\""},
        {"missing sheet", [](json& m) { m["properties"][0]["value"] = "tiles_stage9"; },
         "property \"tiles\"", "no sprite sheet sprites/tiles_stage9.json"},
        {"missing frame",
         [](json& m) { m["tilesets"][0]["tiles"][3]["properties"][0]["value"] = "moss"; },
         "tile 4 property \"frame\"", "has no frame \"moss\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json map = tiledMap({"..", "##"}, nlohmann::json::array({startOn(0, 0)}));
        c.spoil(map);
        // Only the template is built, nothing is instantiated, so each refusal comes while the
        // world is still untouched.
        const LevelError e =
            errorOf([&] { buildLevelTemplate(parse(map), prefabs, sprites, kGroundLayer); });
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// ---------------------------------------------------------------- the level prefabs

class PrefabLevelPrefabsTest : public LevelTemplateTest {
protected:
    void SetUp() override {
        // This override takes the place of the base's, so the sheets and the Dot prefab have to be
        // set up by calling it.
        LevelTemplateTest::SetUp();
        registerLevelPrefabs(prefabs, sprites);
    }

    // Four rows of air over the ground, the player standing on it: objects must lie in the map.
    GameObject& place(const json& object) {
        // The map is 8 x 5 tiles and the start stands in column 0 at the top of the ground, so
        // world x is pixels / 16 - 0.5 and world y is 4 - pixels / 16.
        GameObject& level = spawn(tiledMap(
            {"........", "........", "........", "........", "########"}, {startOn(0, 3), object}));
        // The object passed in must be named "it": the child is found by that name and used
        // without a check for null.
        return *level.findChild("it");
    }
};

TEST_F(PrefabLevelPrefabsTest, PickupsAreTaggedTriggersWithTheirPicturesCentred) {
    struct Case {
        std::string prefab;
        std::string tag;
        int spriteX;
    };
    // The tag is not always the prefab's name: RedGem is tagged "Red gem". The last number is the
    // x of the frame in the props sheet above.
    const Case cases[] = {{"Bronze", "Bronze", 32},    {"Silver", "Silver", 48},
                          {"RedGem", "Red gem", 64},   {"GreenGem", "Green gem", 80},
                          {"BlueGem", "Blue gem", 96}, {"Flame", "Flame", 112},
                          {"Sign", "Sign", 128},       {"Spikes", "Spikes", 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        // (72, 56) px is the middle of column 4, row 3: the cell right above the ground, at (4,
        // 0.5) in the world.
        GameObject& it = place(point(2, c.prefab, {72, 56}, "it"));
        EXPECT_EQ(it.tag(), c.tag);
        const auto* area = it.getComponent<BoxCollider2D>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->isTrigger);
        const auto* picture = it.getComponentInChildren<SpriteRenderer>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->sprite.x, c.spriteX);
        // The props sheet has its pivots at the bottom, so a picture placed right on the object
        // would be drawn half a tile too high. Centred bounds show that the prefab shifts it down
        // to make up for that.
        const Rect drawn = picture->bounds();
        EXPECT_NEAR(drawn.x + drawn.w * 0.5f, it.transform().position().x, kNear);
        EXPECT_NEAR(drawn.y + drawn.h * 0.5f, it.transform().position().y, kNear);
        // Destroys the level the pickup belongs to, not just the pickup, and runs a frame, so that
        // the next case does not start on top of this one.
        world.destroy(it.transform().parent()->gameObject());
        frames(1);
    }
}

TEST_F(PrefabLevelPrefabsTest, EndGameCoversItsRectangleWithTheGateOnItsFloor) {
    // A 3 x 4 tile area standing on the ground's top, x 1.5..4.5 in the world.
    GameObject& end = place(rect(2, "EndGame", {32, 0, 48, 64}, "it"));
    EXPECT_EQ(end.tag(), "End game");
    const auto* area = end.getComponent<BoxCollider2D>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isTrigger);
    // 32 px is 2 tiles in, less the start's 0.5 gives x 1.5. The rectangle ends at 64 px down,
    // which is y 4 - 4 = 0, the top of the ground.
    expectBox(*area, {1.5f, 0.0f, 3.0f, 4.0f});
    // The gate's frame is 32 x 48 px, 2 x 3 tiles, smaller than the area. It stands on the area's
    // lower edge and in the middle of its width: 1.5 + 3 / 2 = 3.
    const Rect gate = end.getComponentInChildren<SpriteRenderer>()->bounds();
    EXPECT_NEAR(gate.y, 0.0f, kNear);
    EXPECT_NEAR(gate.x + gate.w * 0.5f, 3.0f, kNear);
    EXPECT_NEAR(gate.w, 2.0f, kNear);
}

TEST_F(PrefabLevelPrefabsTest, SignKeepsItsMessageOnTheObjectItShows) {
    GameObject& sign =
        place(point(2, "Sign", {72, 56}, "it",
                    nlohmann::json::array({property("message", "string", "Jump!")})));
    // The text is kept on the child that is shown and not on the sign itself, so code that has the
    // sign must go through "Message" to reach it.
    const GameObject* shown = sign.findChild("Message");
    ASSERT_NE(shown, nullptr);
    const auto* message = shown->getComponent<SignMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "Jump!");
}

TEST(LevelCheckListTest, ReadsTheListInOrderAndRefusesABrokenOne) {
    const LevelList list =
        LevelList::parse(R"({"levels": ["level-0.tmj", "level-1.tmj"]})", "levels.json");
    EXPECT_EQ(list.files(), (std::vector<std::string>{"level-0.tmj", "level-1.tmj"}));
    // Levels count from 0, and the folder is added by the list: the file itself names only
    // "level-1.tmj".
    EXPECT_EQ(list.assetPath(1), "levels/level-1.tmj");

    // Each text is followed by the start of its message or a part of it. An empty list is refused
    // too, as the game has nothing to begin with. The number too big for a double is reported by
    // the JSON library, yet still under the entry where it stands.
    const std::pair<std::string, std::string> broken[] = {
        {"{", "levels.json: not JSON"},
        {R"({"level": []})", "levels.json: levels: expected an array of level files"},
        {R"({"levels": []})", "levels.json: levels: the game needs at least one level"},
        {R"({"levels": ["a.tmj", 3]})", "levels.json: levels[1]: expected a file name"},
        {R"({"levels": ["a.tmj", 1e400]})", "levels.json: levels[1]: [json.exception.out_of_range"},
    };
    for (const auto& [text, message] : broken) {
        SCOPED_TRACE(text);
        // A reference with a name of its own for the lambda to capture; before C++20 a structured
        // binding cannot be captured.
        const std::string& listText = text;
        EXPECT_THAT(errorOf([&] { LevelList::parse(listText, "levels.json"); }).what(),
                    HasSubstr(message));
    }
}

} // namespace
} // namespace sky
