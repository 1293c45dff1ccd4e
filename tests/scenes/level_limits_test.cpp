/*
 * Checks how the Tiled map parser treats numbers and sizes at and beyond its limits, and that a
 * level as large as the limits allow can still be built and run. Each refusal case makes a text
 * from the good map or a generated one, parses it, and compares the file, object, field and part
 * of the message of the LevelError that comes back. A second test parses maps that lie exactly on
 * a limit and expects no error. The last test goes the whole way, from JSON through the level
 * template into a headless world, with every registered prefab placed at the far edge of the
 * largest map.
 */
#include "platform/sprite_library.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"
#include "support/headless_world.hpp"
#include "support/tiled_json.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

using namespace test::tiled;
using ::testing::HasSubstr;

// A placeholder that must not occur in a map by chance: withLiteral replaces the first match it
// finds in the dumped text.
constexpr std::string_view kMarker = "@literal@";
// The same marker with the quotes dump() puts around a string. The quotes go with it, so the
// literal lands in the text as a bare number or array; change both constants together.
constexpr std::string_view kQuotedMarker = "\"@literal@\"";
// How a LevelError names the good map's coin: its id, then its name in quotes.
const std::string kCoin = "object 12 \"coin\"";

// Returns a reference into the map, so a write through it changes the map itself. Object 0 of that
// layer is the PlayerStart, which is why the coin is at index 1.
json& coin(json& map) {
    return map["layers"][1]["objects"][1];
}

// The map's text with one value written as it stands: JSON values cannot hold numbers as big as
// the ones a hostile file may give.
std::string withLiteral(json map, const std::function<json&(json&)>& at, std::string_view literal) {
    // The map came in by value, so the caller's copy keeps its old value here. If `at` led to a
    // place that is not dumped, find() would give npos and replace() would throw
    // std::out_of_range.
    at(map) = kMarker;
    std::string text = map.dump();
    return text.replace(text.find(kQuotedMarker), kQuotedMarker.size(), literal);
}

// `depth` group layers, one inside the other, around the good map's layers.
std::string inGroups(int depth) {
    const json map = goodMap();
    std::string groups;
    std::string closing;
    // Each turn opens one array holding one group and notes what closes it. Depth 2 gives two
    // opening pieces, the good layers, then "}]}]". Building text means that even 5000 groups need
    // no JSON value nested that deep on this side.
    for (int i = 0; i < depth; ++i) {
        groups += R"([{"type": "group", "name": "group", "layers": )";
        closing += "}]";
    }
    return withLiteral(
        map, [](json& m) -> json& { return m["layers"]; }, groups + map["layers"].dump() + closing);
}

// The path to the type of the group that has `depth` groups around it. For depth 1 that is
// "layers[0].layers[0].type"; for the limit of 8 it is the ninth group, the first one too many,
// however many more lie inside it.
std::string groupTypeField(int depth) {
    std::string field = "layers[0]";
    for (int i = 0; i < depth; ++i) {
        field += ".layers[0]";
    }
    return field + ".type";
}

// Works on a fresh good map each time, so no case sees the damage done by another.
json spoiled(const std::function<void(json&)>& spoil) {
    json map = goodMap();
    spoil(map);
    return map;
}

// The good coin is a point; turning that off makes its width and height count. It lies at (64, 16)
// px in a map of 96 x 48, so 32 px remain both to the right of it and below it.
json coinRect(float width, float height) {
    return spoiled([=](json& m) {
        coin(m)["point"] = false;
        coin(m)["width"] = width;
        coin(m)["height"] = height;
    });
}

// A map `width` tiles across and `height` down, its rows filled with `fill` over a row of ground,
// and `extra` tile layers of one tile each.
json sizedMap(int width, int height, char fill = '.', int extra = 0) {
    // One row of the given tile. The height must be at least 2, because the start is put on row
    // height - 2, just over the ground row.
    const auto row = [width](char tile) {
        return std::string(static_cast<std::size_t>(width), tile);
    };
    std::vector<std::string> rows(static_cast<std::size_t>(height), row(fill));
    rows.back() = row('#');
    json map = tiledMap(rows, nlohmann::json::array({startOn(0, height - 2)}));
    // A layer with a single decor tile in its top left cell: it adds one placed tile but a full
    // width x height of cells, which lets the cases below tell the two limits apart.
    std::vector<std::string> one(static_cast<std::size_t>(height), row('.'));
    one.front().front() = '~';
    for (int i = 0; i < extra; ++i) {
        map["layers"].push_back(tileLayer(one, "decor"));
    }
    return map;
}

// Plain 'a' needs no escaping in JSON, so the string parsed has exactly this many bytes.
std::string longText(std::size_t bytes) {
    return std::string(bytes, 'a');
}

TEST(TiledLimitsTest, BadNumbersAndOversizedMapsAreRefusedNamingFileObjectAndField) {
    struct Case {
        std::string what;
        // A function, not a string, so that each text is built only when its case runs; some of
        // them are megabytes long.
        std::function<std::string()> text;
        // Empty when the refusal is not about one object, or when the JSON reader itself stops,
        // before there is an object to name. That is why 1e400 is reported by its path and 1e39 by
        // the coin: the first does not fit a double, the second does but not a float.
        std::string object;
        std::string field;
        std::string problem;
    };
    // The written return type matters: without it the lambda would return a copy of the value and
    // the marker would never reach the map.
    const auto coinAt = [](json& m) -> json& { return coin(m)["x"]; };
    const auto tileAt = [](json& m) -> json& { return m["layers"][0]["data"][4]; };
    // The inner lambda holds its own copy of `spoil`, so the case can run after the temporary it
    // was made from is gone.
    const auto dumped = [](const std::function<void(json&)>& spoil) {
        return [=] { return spoiled(spoil).dump(); };
    };
    const std::vector<Case> cases = {
        // Numbers
        {"a coordinate beyond a double", [=] { return withLiteral(goodMap(), coinAt, "1e400"); },
         "", "layers[1].objects[1].x", "number overflow parsing '1e400'"},
        {"a tile beyond a double", [=] { return withLiteral(goodMap(), tileAt, "-1e400"); }, "",
         "layers[0].data[4]", "number overflow"},
        {"a coordinate beyond a float", dumped([](json& m) { coin(m)["x"] = 1e39; }), kCoin, "x",
         "out of range: 1e+39"},
        {"a float setting beyond a float",
         dumped([](json& m) { coin(m)["properties"][1]["value"] = -1e39; }), kCoin,
         "property \"speed\"", "out of range: -1e+39"},
        {"a rotation beyond a float", dumped([](json& m) { coin(m)["rotation"] = 1e300; }), kCoin,
         "rotation", "out of range"},
        // Places outside the 96 x 48 pixel map
        {"right of the map", dumped([](json& m) { coin(m)["x"] = 96.5; }), kCoin, "x",
         "expected 0 to 96 pixels, inside the map, got 96.5"},
        {"above the map", dumped([](json& m) { coin(m)["y"] = -1; }), kCoin, "y",
         "expected 0 to 48 pixels, inside the map, got -1"},
        {"a rectangle reaching past the right edge", [] { return coinRect(40, 8).dump(); }, kCoin,
         "width", "expected 0 to 32 pixels, inside the map, got 40"},
        {"a rectangle reaching past the bottom", [] { return coinRect(8, 33).dump(); }, kCoin,
         "height", "expected 0 to 32 pixels, inside the map, got 33"},
        {"a rectangle of negative height", [] { return coinRect(8, -8).dump(); }, kCoin, "height",
         "got -8"},
        // What a map may hold
        {"a file too big",
         [] {
             // Spaces after the JSON leave it valid, so the size is the only thing wrong: one byte
             // over the limit.
             std::string text = goodMap().dump();
             return text.append(MapLimits::kFileBytes + 1 - text.size(), ' ');
         },
         "", "", "more than the 8388608 bytes a level file may have"},
        {"too wide", [] { return sizedMap(MapLimits::kSide + 1, 2).dump(); }, "", "width",
         "expected 1 to 2048, got 2049"},
        {"too many tiles in all", [] { return sizedMap(MapLimits::kSide, 129).dump(); }, "",
         "width", "2048 x 129 tiles, more than the 262144 a map may have"},
        {"too many tiles placed",
         [] {
             // 2048 x 128 ground tiles fill the 262144 exactly. The decor layer after the objects,
             // layers[2], adds one more in its first cell, and that cell is the one named.
             return sizedMap(MapLimits::kSide, MapLimits::kArea / MapLimits::kSide, '#', 1).dump();
         },
         "", "layers[2].data[0]", "more than the 262144 tiles the tile layers of a map may have"},
        {"too many cells over the tile layers",
         [] {
             // 4194304 / 262144 makes 16 decor layers, 17 tile layers with the ground. The first
             // 16 use up the cells allowed, so the last, layers[17], is refused; the object layer
             // takes index 1.
             json map = sizedMap(MapLimits::kSide, MapLimits::kArea / MapLimits::kSide, '.',
                                 static_cast<int>(MapLimits::kLayerCells / MapLimits::kArea));
             // As CSV, even two bytes a cell would come to 17 x 262144 x 2 = 8912896 bytes, over
             // the file limit of 8388608, and the case would meet another refusal than the one it
             // is for.
             for (json& layer : map["layers"]) {
                 if (layer["type"] == "tilelayer") {
                     layer = inBase64(layer);
                 }
             }
             return map.dump();
         },
         "", "layers[17].data", "more than the 4194304 cells the tile layers of a map may have"},
        {"groups too deep", [] { return inGroups(MapLimits::kGroupDepth + 1); }, "",
         groupTypeField(MapLimits::kGroupDepth), "groups may nest 8 deep, no deeper"},
        {"5000 groups deep", [] { return inGroups(5000); }, "",
         groupTypeField(MapLimits::kGroupDepth), "groups may nest 8 deep"},
        {"too many layers", dumped([](json& m) {
             // The good map has two layers already, so counting from 2 up to and including 64 adds
             // 63 and makes 65.
             for (int i = 2; i <= MapLimits::kLayers; ++i) {
                 m["layers"].push_back({{"type", "objectgroup"}, {"objects", json::array()}});
             }
         }),
         "", "layers", "65 layers, more than the 64 a map may have"},
        {"too many layers inside groups", dumped([](json& m) {
             json inner = json::array();
             for (int i = 2; i <= MapLimits::kLayers; ++i) {
                 inner.push_back({{"type", "objectgroup"}, {"objects", json::array()}});
             }
             // Groups count as layers too: three at the top, two inside the first group and 63
             // inside the second make 68. The top level alone would be far below the limit.
             m["layers"][1] = {{"type", "group"}, {"layers", {m["layers"][1], inner[0]}}};
             m["layers"].push_back({{"type", "group"}, {"layers", inner}});
         }),
         "", "layers[2].layers", "68 layers, more than the 64"},
        {"too many objects", dumped([](json& m) {
             json& objects = m["layers"][1]["objects"];
             // The PlayerStart and the coin are the first two, so 999 more make 1001: the start
             // counts although it is not built.
             for (int i = 2; i <= MapLimits::kObjects; ++i) {
                 objects.push_back(point(100 + i, "Coin", {8, 8}));
             }
         }),
         "", "layers[1].objects", "1001 objects, more than the 1000 a map may have"},
        {"too many objects over two layers", dumped([](json& m) {
             json objects = json::array();
             for (int i = 0; i < MapLimits::kObjects; ++i) {
                 objects.push_back(point(100 + i, "Coin", {8, 8}));
             }
             m["layers"].push_back({{"type", "objectgroup"}, {"objects", objects}});
         }),
         "", "layers[2].objects", "1002 objects"},
        {"too many properties", dumped([](json& m) {
             // The coin has four properties; 4 to 64 adds 61 more, 65 in all. The numbers serve as
             // names so that none is refused as named twice.
             for (int i = 4; i < MapLimits::kProperties + 1; ++i) {
                 coin(m)["properties"].push_back(property(std::to_string(i), "int", i));
             }
         }),
         kCoin, "properties", "65 properties, more than the 64"},
        {"a string too long", dumped([](json& m) {
             coin(m)["properties"][3]["value"] = longText(MapLimits::kText + 1);
         }),
         kCoin, "property \"label\"", "4097 bytes, more than the 4096 a string may have"},
        {"a class too long", dumped([](json& m) { coin(m)["type"] = longText(5000); }), kCoin,
         "type", "5000 bytes"},
        {"too many tilesets", dumped([](json& m) {
             for (int i = 1; i <= MapLimits::kTilesets; ++i) {
                 json more = tileset();
                 // Gives every added set a range of gids of its own, from 11 for the first to 641
                 // for the last, so that only their number is at fault.
                 more["firstgid"] = 1 + 10 * i;
                 m["tilesets"].push_back(more);
             }
         }),
         "", "tilesets", "65 tilesets, more than the 64 a map may have"},
        {"too many tile types", dumped([](json& m) {
             json& tiles = m["tilesets"][0]["tiles"];
             // Ids 0 to 3 are taken by the good tileset. Ids 4 to 4096 add 4093 types, 4097 in
             // all, each complete with a class and a frame.
             for (int id = 4; id <= MapLimits::kTileTypes; ++id) {
                 tiles.push_back({{"id", id},
                                  {"type", "Decor"},
                                  {"properties",
                                   nlohmann::json::array({property("frame", "string", "wall")})}});
             }
         }),
         "", "tilesets[0].tiles", "4097 tile types, more than the 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built outside errorOf, so that an error while making the text is not taken for the
        // parser's refusal.
        const std::string text = c.text();
        const LevelError e = errorOf([&] { parseTiledMap(text, "level-1.tmj"); });
        EXPECT_EQ(e.file(), "level-1.tmj");
        EXPECT_EQ(e.object(), c.object);
        EXPECT_EQ(e.field(), c.field);
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// The counterpart to the refusals: a comparison that is one too strict would pass all of those and
// fail here.
TEST(TiledLimitsTest, AMapAtEveryLimitIsRead) {
    struct Case {
        std::string what;
        std::function<std::string()> text;
    };
    const std::vector<Case> cases = {
        {"groups as deep as they may go", [] { return inGroups(MapLimits::kGroupDepth); }},
        {"the widest and largest map, every cell placed",
         [] {
             return sizedMap(MapLimits::kSide, MapLimits::kArea / MapLimits::kSide, '#').dump();
         }},
        {"objects on the map's edges and corners",
         [] {
             return spoiled([](json& m) {
                        json& objects = m["layers"][1]["objects"];
                        // The far edges belong to the map: x 96 and y 48 are allowed where 96.5
                        // was refused, and a rectangle may cover the whole of it.
                        objects.push_back(point(20, "Coin", {96, 48}));
                        objects.push_back(point(21, "Coin", {0, 0}));
                        objects.push_back(rect(22, "Coin", {0, 0, 96, 48}));
                    })
                 .dump();
         }},
        {"the longest string",
         [] {
             return spoiled([](json& m) {
                        coin(m)["properties"][3]["value"] = longText(MapLimits::kText);
                    })
                 .dump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NO_THROW(parseTiledMap(c.text(), "level-1.tmj"));
    }
}

// The farthest any object can be from the start is well within what the physics takes: every
// prefab the game has is built there and lives through its first frames.
class LevelFarCornerTest : public ::testing::Test {
protected:
    static constexpr int kGroundLayer = 6;
    static constexpr int kWidth = MapLimits::kSide;
    static constexpr int kHeight = MapLimits::kArea / MapLimits::kSide;

    test::HeadlessWorld headless;
    SpriteLibrary sprites{nullptr};
    PrefabRegistry prefabs;

    void SetUp() override { registerLevelPrefabs(prefabs, sprites); }
};

TEST_F(LevelFarCornerTest, EveryPrefabIsBuiltInTheFarCornerOfTheBiggestMap) {
    json map = sizedMap(kWidth, kHeight);
    // This fixture adds no sheets by hand, so the map must name one the sprite library can find by
    // itself.
    map["properties"][0]["value"] = "tiles_stage1";
    const float far = static_cast<float>(kWidth * kPixels);
    // One above the other down the far column, so that no two bodies start inside each other
    // and shove each other off it.
    constexpr int kTilesApart = 4;
    // The column has 128 rows, so there is room for 32 prefabs, four tiles each. Past that the
    // objects would leave the map and be refused for their place, which would hide what is tested.
    ASSERT_LE(prefabs.prefabs().size() * kTilesApart, static_cast<std::size_t>(kHeight));
    int id = 2;
    float y = 0.0f;
    json& objects = map["layers"][1]["objects"];
    for (const Prefab& prefab : prefabs.prefabs()) {
        const int own = id++;
        json object = point(own, prefab.name, {far, y}, prefab.name);
        // What must name another object gets one of the prefab it asks for, two tiles down, which
        // names it back (a portal's partner).
        for (const PrefabSetting& s : prefab.settings) {
            if (s.required) {
                // The partner goes into the map before the object that asks for it, under an id
                // the object already names, and points back through a setting of the same name.
                const int other = id++;
                object["properties"].push_back(property(s.name, "object", other));
                objects.push_back(point(other, s.refersTo, {far, y + kPixels * 2.0f}, "",
                                        nlohmann::json::array({property(s.name, "object", own)})));
            }
        }
        // push_back copies the object, so it must come after its references have been added.
        objects.push_back(object);
        y += static_cast<float>(kTilesApart * kPixels);
    }
    const TemplateRef level = buildLevelTemplate(parse(map), prefabs, sprites, kGroundLayer);
    GameObject& spawned = headless.world.instantiate(*level, {});
    headless.frames(3);
    for (const Prefab& prefab : prefabs.prefabs()) {
        SCOPED_TRACE(prefab.name);
        // A partner has no name and so takes its prefab's, which may be the same as this one.
        // Either will do, as both stand in the far column.
        const GameObject* object = spawned.findChild(prefab.name);
        ASSERT_NE(object, nullptr);
        // The start stands on column 0, half a tile in.
        EXPECT_NEAR(object->transform().position().x, static_cast<float>(kWidth) - 0.5f, 1.0f);
    }
}

} // namespace
} // namespace sky
