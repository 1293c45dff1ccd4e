#pragma once

#include "scenes/tile_layer_data.hpp"
#include "scenes/tiled_map.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Small Tiled maps written as JSON in the test, the way Tiled saves them.
namespace sky::test::tiled {

using nlohmann::json;

constexpr int kPixels = TiledMap::kTilePixels;

// Test maps are drawn in rows: '#' ground, '=' platform, '^' spikes, '~' decor, '.' nothing. The
// character's place in kTileChars is its tile id in the one tileset, which starts at gid 1.
constexpr std::string_view kTileChars = "#=^~";
constexpr std::array kTileClasses{"Ground", "Platform", "Spikes", "Decor"};
constexpr std::array kTileFrames{"ground_top", "platform", "spikes", "wall"};

inline json property(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

inline json tileset() {
    json tiles = json::array();
    for (std::size_t id = 0; id < kTileChars.size(); ++id) {
        tiles.push_back({{"id", id},
                         {"type", kTileClasses[id]},
                         {"properties", {property("frame", "string", kTileFrames[id])}}});
    }
    return {{"firstgid", 1},
            {"name", "test"},
            {"tilewidth", kPixels},
            {"tileheight", kPixels},
            {"tilecount", kTileChars.size()},
            {"columns", 0},
            {"tiles", tiles}};
}

inline json tileLayer(const std::vector<std::string>& rows, const std::string& name = "ground") {
    json data = json::array();
    for (const std::string& row : rows) {
        for (const char c : row) {
            const std::size_t id = kTileChars.find(c);
            data.push_back(id == std::string_view::npos ? 0 : id + 1);
        }
    }
    return {{"type", "tilelayer"},
            {"name", name},
            {"width", rows.front().size()},
            {"height", rows.size()},
            {"data", data}};
}

// A tile layer as Tiled saves it in base64, compressed as said.
inline json inBase64(json layer, TileCompression compression = TileCompression::Zlib) {
    const auto cells = layer["data"].get<std::vector<std::uint32_t>>();
    for (const auto& [name, kind] : kTileCompressionNames) {
        if (kind == compression) {
            layer["compression"] = name;
        }
    }
    layer["encoding"] = kBase64Encoding;
    layer["data"] = encodeTileData(cells, compression);
    return layer;
}

inline json point(int id, const std::string& type, Vec2 pixels, const std::string& name = "",
                  json properties = json::array()) {
    return {{"id", id},      {"name", name},  {"type", type},
            {"x", pixels.x}, {"y", pixels.y}, {"width", 0},
            {"height", 0},   {"point", true}, {"properties", std::move(properties)}};
}

inline json rect(int id, const std::string& type, Rect pixels, const std::string& name = "") {
    return {
        {"id", id},      {"name", name},      {"type", type},       {"x", pixels.x},
        {"y", pixels.y}, {"width", pixels.w}, {"height", pixels.h}, {"properties", json::array()}};
}

// The PlayerStart standing on the floor of cell (column, row).
inline json startOn(int column, int row, int id = 1) {
    return point(id, "PlayerStart",
                 {static_cast<float>(column * kPixels + kPixels / 2),
                  static_cast<float>((row + 1) * kPixels)});
}

// A map drawn in `rows` with the objects of one object layer, its tiles drawn from `tilesSheet`.
inline json tiledMap(const std::vector<std::string>& rows, json objects,
                     const std::string& tilesSheet = "test_tiles") {
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"renderorder", "right-down"},
            {"infinite", false},
            {"width", rows.front().size()},
            {"height", rows.size()},
            {"tilewidth", kPixels},
            {"tileheight", kPixels},
            {"properties", {property("tiles", "string", tilesSheet)}},
            {"tilesets", {tileset()}},
            {"layers",
             {tileLayer(rows),
              {{"type", "objectgroup"}, {"name", "things"}, {"objects", std::move(objects)}}}}};
}

// A map every error case starts from: the player at column 1, a coin with typed properties.
inline json goodMap() {
    return tiledMap({"......", "......", "######"},
                    {startOn(1, 1),
                     point(12, "Coin", {64, 16}, "coin",
                           {property("worth", "int", 5), property("speed", "float", 1.5),
                            property("shiny", "bool", true), property("label", "string", "x")})});
}

inline TiledMap parse(const json& map, std::string_view file = "level-1.tmj") {
    return parseTiledMap(map.dump(), file);
}

inline LevelError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const LevelError& e) {
        return e;
    }
    return LevelError("", "", "", "no error");
}

} // namespace sky::test::tiled
