/*
 * Holds the levels and prefab docs that ship with the game to rules on content, size and format.
 * The fixture registers the game's prefabs and loads each listed level before every test, so the
 * tests work on parsed maps in list order. Most look at those maps alone; one also reads the raw
 * shipped text and the source file to compare the two. The last test needs no maps and compares
 * the docs with the table generated by the registry.
 */
#include "platform/sprite_library.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"
#include "support/test_paths.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace sky {
namespace {

// The first three entries of the level list are taken to be stage one, so reordering the list
// changes which maps the size limits apply to.
constexpr int kStageOneLevels = 3;
constexpr int kFlamesPerLevel = 3;
// The width and height limits are counted in tiles, and both ends are allowed: 120 and 220 columns
// pass, 119 and 221 do not.
constexpr int kLeastWidth = 120;
constexpr int kMostWidth = 220;
constexpr int kLeastHeight = 20;
constexpr int kMostHeight = 30;
constexpr int kLeastTeachingSigns = 2;

// The frames every tile sheet draws.
const std::set<std::string> kTileFrames{"ground_top",      "ground_fill", "wall",
                                        "platform",        "spikes",      "ground_top_left",
                                        "ground_top_right"};

// The game's own prefabs and levels, read the way the game reads them (no art needed to check).
class ShippedLevelsTest : public ::testing::Test {
protected:
    // Declared before the registry that is filled with it, and so destroyed after it.
    SpriteLibrary sprites{nullptr};
    PrefabRegistry prefabs;
    LevelList list = LevelList::load();
    // Entry i is level i of the list; the comparison with the source files relies on this.
    std::vector<TiledMap> maps;

    void SetUp() override {
        registerLevelPrefabs(prefabs, sprites);
        for (std::size_t level = 0; level < list.size(); ++level) {
            maps.push_back(loadTiledMap(list.assetPath(level)));
        }
    }

    // The pointers lead into the given map, so they hold only while that map lives and its objects
    // are not changed. A type without objects gives an empty list.
    static std::vector<const MapObject*> objectsOf(const TiledMap& map, std::string_view type) {
        std::vector<const MapObject*> found;
        for (const MapObject& o : map.objects) {
            if (o.type == type) {
                found.push_back(&o);
            }
        }
        return found;
    }
};

TEST_F(ShippedLevelsTest, EveryLevelValidatesWithAnEndRightOfTheStartAndThreeFlames) {
    // Without this an empty list would pass, because the loop would have nothing to check.
    ASSERT_GE(maps.size(), static_cast<std::size_t>(kStageOneLevels));
    for (const TiledMap& map : maps) {
        SCOPED_TRACE(map.fileName);
        EXPECT_NO_THROW(prefabs.validate(map));
        const auto ends = objectsOf(map, "EndGame");
        // Must stop the test on a wrong count, as the next check reads the first entry.
        ASSERT_EQ(ends.size(), 1u);
        // The player starts at the origin and runs right.
        EXPECT_GT(ends[0]->position.x, 0.0f);
        EXPECT_EQ(objectsOf(map, "Flame").size(), static_cast<std::size_t>(kFlamesPerLevel));
        for (const auto& [gid, type] : map.tileTypes) {
            EXPECT_TRUE(kTileFrames.contains(type.frame)) << type.frame;
        }
    }
}

TEST_F(ShippedLevelsTest, ThePlayerStartsOnTheGround) {
    for (const TiledMap& map : maps) {
        SCOPED_TRACE(map.fileName);
        const int column = static_cast<int>(std::floor(map.start.x));
        // World y grows upwards while rows are counted from the top. In a map 20 high, a start at
        // y 3.5 is in row 20 - 1 - 3 = 16, and the row under it is 17.
        const int feet = map.height - 1 - static_cast<int>(std::floor(map.start.y));
        const auto solidAt = [&](int row) {
            // One solid tile in any of the layers is enough; a cell without a tile type counts as
            // open.
            return std::any_of(map.tileLayers.begin(), map.tileLayers.end(), [&](const auto& l) {
                const TileType* t = map.typeOf(map.cell(l, column, row));
                return t && isSolid(t->kind);
            });
        };
        // Both halves are needed: the first refuses a start inside the ground, the second a start
        // in mid-air.
        EXPECT_FALSE(solidAt(feet));
        EXPECT_TRUE(solidAt(feet + 1));
    }
}

TEST_F(ShippedLevelsTest, StageOneIsSizedForARunAndTheFirstLevelTeaches) {
    for (int level = 0; level < kStageOneLevels; ++level) {
        // at() throws if the list is shorter than stage one, which fails the test instead of
        // reading past the end.
        const TiledMap& map = maps.at(level);
        SCOPED_TRACE(map.fileName);
        EXPECT_EQ(map.tilesSheet, "tiles_stage1");
        EXPECT_GE(map.width, kLeastWidth);
        EXPECT_LE(map.width, kMostWidth);
        EXPECT_GE(map.height, kLeastHeight);
        EXPECT_LE(map.height, kMostHeight);
    }
    const auto signs = objectsOf(maps.at(0), "Sign");
    EXPECT_GE(signs.size(), static_cast<std::size_t>(kLeastTeachingSigns));
    for (const MapObject* sign : signs) {
        // A sign without a message, or with one that is not text, throws here and fails as well.
        EXPECT_NE(std::get<std::string>(sign->properties.at("message")), "");
    }
}

// The build ships each level compact, its tile layers in Tiled's zlib-compressed base64; the game
// reads from it the very map it reads from the source under assets/, which a level maker edits.
TEST_F(ShippedLevelsTest, EachShipsCompactAndReadsAsTheSameMapAsItsSource) {
    for (std::size_t level = 0; level < list.size(); ++level) {
        const TiledMap& shipped = maps.at(level);
        SCOPED_TRACE(shipped.fileName);
        const std::string text = readLevelFile(list.assetPath(level));
        // JSON escapes line breaks inside strings, so a raw one can only come from formatting.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "shipped with its indentation";
        // A single base64 layer satisfies this; the check after it rules out any other layer left
        // as a plain array.
        EXPECT_NE(text.find(R"("encoding":"base64")"), std::string::npos);
        EXPECT_EQ(text.find(R"("data":[)"), std::string::npos) << "a tile layer shipped as CSV";
        const TiledMap source =
            loadTiledMapFile(std::string(test::sourceDir()) + "/assets/levels/" + shipped.fileName);
        EXPECT_EQ(shipped.width, source.width);
        EXPECT_EQ(shipped.height, source.height);
        EXPECT_TRUE(shipped.properties == source.properties);
        EXPECT_TRUE(shipped.tileTypes == source.tileTypes);
        EXPECT_TRUE(shipped.tileLayers == source.tileLayers);
        EXPECT_TRUE(shipped.objects == source.objects);
        EXPECT_EQ(shipped.start, source.start);
        EXPECT_EQ(shipped.startId, source.startId);
    }
}

// docs/levels.md shows the table markdownReference() makes, between two marker comments.
TEST(PrefabReferenceDocTest, DocsShowTheTableTheRegistryMakes) {
    SpriteLibrary sprites(nullptr);
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, sprites);
    std::ifstream file(std::string(sky::test::sourceDir()) + "/docs/levels.md");
    ASSERT_TRUE(file) << "docs/levels.md is missing";
    std::stringstream text;
    text << file.rdbuf();
    const std::string docs = text.str();
    // The start marker includes its line break and the end marker has none before it, so the text
    // between keeps the table's own last line break. With the start marker at 100 and the end
    // marker at 500, the 28 characters of the first are skipped and 372 are compared, from 128 on.
    const std::string begin = "<!-- prefab-table:begin -->\n";
    const std::string end = "<!-- prefab-table:end -->";
    const std::size_t from = docs.find(begin);
    const std::size_t to = docs.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(docs.substr(from + begin.size(), to - from - begin.size()),
              prefabs.markdownReference())
        << "paste the expected table between the markers in docs/levels.md";
}

} // namespace
} // namespace sky
