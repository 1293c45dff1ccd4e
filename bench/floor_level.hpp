#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A level of one long floor, two tiles deep, with the objects given, as Tiled writes a map, for
// the benchmarks that fill it with bodies.

namespace sky::bench {

inline constexpr int kFloorHeight = 8;
inline constexpr int kFloorRows = 2;
inline constexpr int kStandingRow = kFloorHeight - kFloorRows - 1;
inline constexpr int kFloorTile = 16;

// A point object of the prefab at the column's middle, `row` tiles from the map's top.
inline nlohmann::json floorPoint(const char* prefab, int column, float row) {
    return {{"id", 0},
            {"name", ""},
            {"type", prefab},
            {"x", (column + 0.5f) * kFloorTile},
            {"y", row * kFloorTile},
            {"width", 0},
            {"height", 0},
            {"rotation", 0},
            {"visible", true},
            {"point", true},
            {"properties", nlohmann::json::array()}};
}

// Writes the map into the system's temporary folder and gives its path; the objects are
// numbered in their order.
inline std::string writeFloorLevel(int width, nlohmann::json objects, const std::string& name) {
    using json = nlohmann::json;
    std::vector<int> data(static_cast<std::size_t>(width * kFloorHeight), 0);
    for (int c = 0; c < width; ++c) {
        data[static_cast<std::size_t>((kFloorHeight - 2) * width + c)] = 1;
        data[static_cast<std::size_t>((kFloorHeight - 1) * width + c)] = 2;
    }
    for (std::size_t k = 0; k < objects.size(); ++k) {
        objects[k]["id"] = k + 1;
    }
    auto tile = [](int id, const char* frame) {
        return json{{"id", id},
                    {"type", "Ground"},
                    {"properties", {{{"name", "frame"}, {"type", "string"}, {"value", frame}}}}};
    };
    const json map = {
        {"type", "map"},
        {"orientation", "orthogonal"},
        {"infinite", false},
        {"width", width},
        {"height", kFloorHeight},
        {"tilewidth", kFloorTile},
        {"tileheight", kFloorTile},
        {"properties", {{{"name", "tiles"}, {"type", "string"}, {"value", "tiles_stage1"}}}},
        {"tilesets",
         {{{"firstgid", 1},
           {"name", "tiles_stage1"},
           {"tilewidth", kFloorTile},
           {"tileheight", kFloorTile},
           {"tilecount", 2},
           {"tiles", {tile(0, "ground_top"), tile(1, "ground_fill")}}}}},
        {"layers",
         {{{"id", 1},
           {"name", "ground"},
           {"type", "tilelayer"},
           {"x", 0},
           {"y", 0},
           {"width", width},
           {"height", kFloorHeight},
           {"opacity", 1},
           {"visible", true},
           {"data", data}},
          {{"id", 2},
           {"name", "objects"},
           {"type", "objectgroup"},
           {"x", 0},
           {"y", 0},
           {"opacity", 1},
           {"visible", true},
           {"objects", objects}}}}};
    const auto path = std::filesystem::temp_directory_path() / ("skyvale-" + name + ".tmj");
    std::ofstream(path) << map.dump();
    return path.string();
}

} // namespace sky::bench
