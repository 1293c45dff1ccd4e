#pragma once

#include "platform/math.hpp"
#include "scenes/tiled_map.hpp"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky::test {

// Test maps are drawn in rows: '#' ground, '=' platform, '^' spikes, '~' decor, '.' nothing. The
// character's place in kTileChars is its tile id in the one tileset, which starts at gid 1. Every
// tile sheet of the game draws these frames.
inline constexpr std::string_view kTileChars = "#=^~";
inline constexpr std::array kTileClasses{"Ground", "Platform", "Spikes", "Decor"};
inline constexpr std::array kTileFrames{"ground_top", "platform", "spikes", "wall"};
inline constexpr int kTilePixels = TiledMap::kTilePixels;

inline nlohmann::json property(const std::string& name, const std::string& type,
                               nlohmann::json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

inline nlohmann::json tileset() {
    nlohmann::json tiles = nlohmann::json::array();
    for (std::size_t id = 0; id < kTileChars.size(); ++id) {
        tiles.push_back({{"id", id},
                         {"type", kTileClasses[id]},
                         {"properties", {property("frame", "string", kTileFrames[id])}}});
    }
    return {{"firstgid", 1},
            {"name", "test"},
            {"tilewidth", kTilePixels},
            {"tileheight", kTilePixels},
            {"tilecount", kTileChars.size()},
            {"columns", 0},
            {"tiles", tiles}};
}

inline nlohmann::json tileLayer(const std::vector<std::string>& rows,
                                const std::string& name = "ground") {
    nlohmann::json data = nlohmann::json::array();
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

inline nlohmann::json point(int id, const std::string& type, Vec2 pixels,
                            const std::string& name = "",
                            nlohmann::json properties = nlohmann::json::array()) {
    return {{"id", id},      {"name", name},  {"type", type},
            {"x", pixels.x}, {"y", pixels.y}, {"width", 0},
            {"height", 0},   {"point", true}, {"properties", std::move(properties)}};
}

inline nlohmann::json rect(int id, const std::string& type, Rect pixels,
                           const std::string& name = "") {
    return {{"id", id},           {"name", name},
            {"type", type},       {"x", pixels.x},
            {"y", pixels.y},      {"width", pixels.w},
            {"height", pixels.h}, {"properties", nlohmann::json::array()}};
}

// The PlayerStart standing on the floor of cell (column, row).
inline nlohmann::json startOn(int column, int row, int id = 1) {
    return point(id, "PlayerStart",
                 {static_cast<float>(column * kTilePixels + kTilePixels / 2),
                  static_cast<float>((row + 1) * kTilePixels)});
}

// A map drawn in `rows` with the objects of one object layer, its tiles drawn from `tilesSheet`.
inline nlohmann::json tiledMap(const std::vector<std::string>& rows, nlohmann::json objects,
                               const std::string& tilesSheet = "test_tiles") {
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"renderorder", "right-down"},
            {"infinite", false},
            {"width", rows.front().size()},
            {"height", rows.size()},
            {"tilewidth", kTilePixels},
            {"tileheight", kTilePixels},
            {"properties", {property("tiles", "string", tilesSheet)}},
            {"tilesets", {tileset()}},
            {"layers",
             {tileLayer(rows),
              {{"type", "objectgroup"}, {"name", "things"}, {"objects", std::move(objects)}}}}};
}

} // namespace sky::test
