#include "scenes/tile_layer_data.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using test::TempFolder;

std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

test::CommandResult compactJson(const fs::path& sources, const fs::path& output) {
    return test::runShell(test::shellQuoted(test::compactJsonBinary()) + " " +
                          test::shellQuoted(sources.string()) + " " +
                          test::shellQuoted(output.string()));
}

// A shipped map with its tile layers, in groups too, taken back to CSV cells, as its source has
// them: what is left must be the source, key for key and in its order.
Json withCsvLayers(Json map) {
    const auto back = [](auto& self, Json& layers) -> void {
        for (Json& layer : layers) {
            if (layer.contains("layers")) {
                self(self, layer["layers"]);
            }
            if (layer.value("encoding", "") != kBase64Encoding) {
                continue;
            }
            EXPECT_EQ(layer["compression"], "zlib");
            const std::size_t count =
                layer["width"].get<std::size_t>() * layer["height"].get<std::size_t>();
            layer["data"] =
                decodeTileData(layer["data"].get<std::string>(), TileCompression::Zlib, count);
            layer.erase("encoding");
            layer.erase("compression");
        }
    };
    back(back, map["layers"]);
    return map;
}

// Every data file the game ships holds every value of its source, in the same order, without
// the indentation; only a map's tile layers are written another way, and hold the same cells.
TEST(CompactJsonTest, EveryShippedDataFileHoldsItsSourceWithoutIndentation) {
    int files = 0;
    for (const char* folder : {"levels", "animators"}) {
        const fs::path sources = fs::path(test::sourceDir()) / "assets" / folder;
        for (const auto& entry : fs::directory_iterator(sources)) {
            const fs::path file = entry.path().filename();
            if (file.extension() != ".json" && file.extension() != ".tmj") {
                continue;
            }
            SCOPED_TRACE(entry.path().string());
            const std::string shipped = textOf(fs::path(test::assetDir()) / folder / file);
            EXPECT_EQ(shipped.find('\n'), std::string::npos);
            Json read = Json::parse(shipped);
            if (file.extension() == ".tmj") {
                read = withCsvLayers(std::move(read));
            }
            EXPECT_TRUE(read == Json::parse(textOf(entry.path()))) << "values differ";
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}

// Only what the game reads the same either way changes: a file that is not JSON, and a layer that
// is not plain CSV cells (for the game to refuse as it refuses the source), go across as they are.
TEST(CompactJsonTest, LeavesAsTheyAreWhatItCannotCompactTheSame) {
    TempFolder folder;
    const fs::path sources = folder.path() / "in";
    fs::create_directories(sources / "more");
    const std::string notes = "{ not JSON\n";
    const std::string brokenMap = "{\n \"layers\": [1e400]\n}\n";
    const Json negativeCell = {
        {"type", "tilelayer"}, {"width", 2}, {"height", 1}, {"data", {1, -1}}};
    const Json groupLayer = {
        {"type", "tilelayer"}, {"width", 2}, {"height", 1}, {"data", {0, 0x80000001u}}};
    const Json map = {{"type", "map"},
                      {"layers", {negativeCell, {{"type", "group"}, {"layers", {groupLayer}}}}}};
    std::ofstream(sources / "notes.txt") << notes;
    std::ofstream(sources / "broken.tmj") << brokenMap;
    std::ofstream(sources / "more" / "map.tmj") << map.dump(4);
    std::ofstream(sources / "list.json") << map.dump(2);

    const fs::path output = folder.path() / "out";
    const test::CommandResult made = compactJson(sources, output);
    ASSERT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(textOf(output / "notes.txt"), notes);
    EXPECT_EQ(textOf(output / "broken.tmj"), brokenMap);
    EXPECT_EQ(textOf(output / "list.json"), map.dump()) << "only a .tmj file is a map";

    const Json shipped = Json::parse(textOf(output / "more" / "map.tmj"));
    EXPECT_EQ(shipped["layers"][0], negativeCell);
    const Json& compacted = shipped["layers"][1]["layers"][0];
    EXPECT_EQ(compacted["encoding"], "base64");
    EXPECT_EQ(compacted["compression"], "zlib");
    EXPECT_EQ(decodeTileData(compacted["data"].get<std::string>(), TileCompression::Zlib, 2),
              (std::vector<std::uint32_t>{0, 0x80000001u}));
}

} // namespace
} // namespace sky
