/*
 * Compares the files under tools/tiled with what the code and the built sprite sheets produce now,
 * then checks that a map using those tilesets passes the level check. The text files are compared
 * byte for byte with freshly generated strings, and the images pixel for pixel with a strip
 * assembled from the packed sheet. On a mismatch the expected file is written to a separate folder
 * and the failure message names it, so the tests themselves leave the shipped files untouched.
 */
#include "platform/sprite_library.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_files.hpp"
#include "support/test_paths.hpp"
#include "support/tiled_json.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

namespace fs = std::filesystem;
using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

fs::path shippedFolder() {
    return fs::path(test::sourceDir()) / "tools/tiled";
}
// Where a test leaves what the shipped file should be, for the maintainer to copy over.
fs::path expectedFolder() {
    // Sits beside the asset folder, and is created on demand because writing into a folder that
    // does not exist would fail.
    const fs::path folder = fs::path(test::assetDir()).parent_path() / "tiled-expected";
    fs::create_directories(folder);
    return folder;
}
std::string regenerate(const std::string& file) {
    return "out of date with the prefabs; the generated one is in " +
           (expectedFolder() / file).string() + ": cp it to tools/tiled/";
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened reads as an
// empty string, so a missing shipped file shows up as a difference.
std::string textOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds null when the image is missing or unreadable; callers test for that before touching
// pixels.
Surface load(const fs::path& file) {
    return Surface(IMG_Load(file.string().c_str()), SDL_FreeSurface);
}
// Takes ownership of the source and frees it on return; the result is a separate copy. One common
// format, four bytes a pixel in R, G, B, A order, lets images saved in different formats be
// compared directly.
Surface rgba(Surface surface) {
    return Surface(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0),
                   SDL_FreeSurface);
}

// GoogleTest builds a new fixture for each test, so every test starts with a newly filled
// registry.
class TiledFilesTest : public ::testing::Test {
protected:
    SpriteLibrary sprites{nullptr};
    PrefabRegistry prefabs;

    void SetUp() override { registerLevelPrefabs(prefabs, sprites); }
};

// Tiled offers a designer what the game plays: the files shipped for it are the ones the prefab
// registry makes, the way the docs table is.
TEST_F(TiledFilesTest, TheShippedFilesAreTheOnesTheRegistryMakes) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"objecttypes.xml", tiledObjectTypes(prefabs)},
        {"skyvale.tiled-project", tiledProject(prefabs)},
    };
    for (const std::string_view sheet : kStageSheets) {
        files.emplace_back(std::string(sheet) + ".tsx", tiledTileset(sheet));
    }
    for (const auto& [file, made] : files) {
        SCOPED_TRACE(file);
        if (textOf(shippedFolder() / file) != made) {
            // The failure is non-fatal, so one run reports and writes out every stale file, not
            // just the first.
            std::ofstream(expectedFolder() / file, std::ios::binary) << made;
            ADD_FAILURE() << "tools/tiled/" << file << " is " << regenerate(file);
        }
    }
}

// Each stage's tileset image shows the stage's own frames, in the order of the tileset's ids.
TEST_F(TiledFilesTest, EachStagesTilesetImageHoldsItsFramesInOrder) {
    for (const std::string_view sheet : kStageSheets) {
        SCOPED_TRACE(sheet);
        const std::string name = std::string(sheet) + ".png";
        const nlohmann::json index = nlohmann::json::parse(
            textOf(fs::path(test::assetDir()) / "sprites" / (std::string(sheet) + ".json")));
        const Surface packed = rgba(load(fs::path(test::assetDir()) / "sprites" / name));
        ASSERT_TRUE(packed) << IMG_GetError();
        const int count = static_cast<int>(kStageTiles.size());
        // One row with a column per tile: the tile with id 3 starts at x = 3 * kStageTilePixels.
        // SDL zero-fills a new surface, so whatever no frame covers stays transparent.
        const Surface expected(SDL_CreateRGBSurfaceWithFormat(0, count * kStageTilePixels,
                                                              kStageTilePixels, 32,
                                                              SDL_PIXELFORMAT_RGBA32),
                               SDL_FreeSurface);
        for (int id = 0; id < count; ++id) {
            const auto rect = index["frames"][std::string(kStageTiles[id].frame)];
            SDL_Rect from{rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(),
                          rect[3].get<int>()};
            SDL_Rect to{id * kStageTilePixels, 0, kStageTilePixels, kStageTilePixels};
            // Copies alpha as it is. With blending on, a half-transparent pixel of colour 200
            // would land on the empty strip as about 100.
            SDL_SetSurfaceBlendMode(packed.get(), SDL_BLENDMODE_NONE);
            SDL_BlitSurface(packed.get(), &from, expected.get(), &to);
        }
        const Surface shipped = load(shippedFolder() / name);
        const Surface shippedPixels =
            shipped ? rgba(load(shippedFolder() / name)) : Surface(nullptr, SDL_FreeSurface);
        const auto bytes = [](const Surface& s) {
            const auto* p = static_cast<const unsigned char*>(s->pixels);
            std::vector<unsigned char> rows;
            // Goes row by row because pitch, the byte length of a row in memory, may exceed w * 4,
            // and the padding must not count as a difference.
            for (int y = 0; y < s->h; ++y) {
                rows.insert(rows.end(), p + y * s->pitch, p + y * s->pitch + s->w * 4);
            }
            return rows;
        };
        // The order matters: the null test guards the size tests, and bytes runs only on images of
        // equal size.
        if (!shippedPixels || shippedPixels->w != expected->w || shippedPixels->h != expected->h ||
            bytes(shippedPixels) != bytes(expected)) {
            IMG_SavePNG(expected.get(), (expectedFolder() / name).string().c_str());
            ADD_FAILURE() << "tools/tiled/" << name << " is " << regenerate(name);
        }
    }
}

// A map made with the shipped tileset embedded, as Tiled embeds it, plays on every stage.
TEST_F(TiledFilesTest, AMapOnTheShippedTilesetPassesTheCheckOnEveryStage) {
    using namespace test::tiled;
    for (const std::string_view sheet : kStageSheets) {
        SCOPED_TRACE(sheet);
        json tiles = json::array();
        for (std::size_t id = 0; id < kStageTiles.size(); ++id) {
            tiles.push_back({{"id", id},
                             {"type", kStageTiles[id].kind},
                             {"properties", {property("frame", "string", kStageTiles[id].frame)}}});
        }
        json map =
            tiledMap({"..........", "..........", "##########"},
                     {startOn(1, 1), rect(2, "EndGame", {128, 0, 32, 32})}, std::string(sheet));
        // Replaces the helper's own tile list, image and column count with those of the shipped
        // tileset, whose image is a single row, hence as many columns as tiles.
        map["tilesets"][0]["tiles"] = tiles;
        map["tilesets"][0]["image"] = std::string(sheet) + ".png";
        map["tilesets"][0]["columns"] = kStageTiles.size();
        EXPECT_NO_THROW(checkLevel(parse(map), prefabs, sprites));
    }
}

} // namespace
} // namespace sky
