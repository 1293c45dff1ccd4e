#include "scenes/level_check.hpp"

#include "platform/world.hpp"
#include "rules/layers.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>
#include <utility>

namespace sky {
namespace {

bool solidAt(const TiledMap& map, int column, int row) {
    for (const TileLayer& layer : map.tileLayers) {
        const TileType* type = map.typeOf(map.cell(layer, column, row));
        if (type && isSolid(type->kind)) {
            return true;
        }
    }
    return false;
}

// The tile (column, row) a world point lies in, row 0 at the top; the point is inside the map.
std::pair<int, int> cellOf(const TiledMap& map, Vec2 world) {
    const Vec2 inMap = world + map.start; // tiles from the left and from the bottom
    const int column = std::clamp(static_cast<int>(std::floor(inMap.x)), 0, map.width - 1);
    const int row = std::clamp(
        static_cast<int>(std::floor(static_cast<float>(map.height) - inMap.y)), 0, map.height - 1);
    return {column, row};
}

std::string startLabel(const TiledMap& map) {
    return LevelError::objectLabel(map.startId, std::string(TiledMap::kPlayerStart));
}

// The player starts falling onto ground: with none under the start, the level opens on a death.
void checkStartAboveGround(const TiledMap& map) {
    // The start is the origin: it stands on the floor of the cell above it.
    const auto [column, startRow] = cellOf(map, {0.0f, 0.5f});
    for (int row = startRow; row < map.height; ++row) {
        if (solidAt(map, column, row)) {
            return;
        }
    }
    throw LevelError(map.fileName, startLabel(map), "x",
                     "no ground under the start in column " + std::to_string(column));
}

// One end, and one the player can stand in: an end buried in ground can never be reached.
void checkOneEnd(const TiledMap& map) {
    const MapObject* end = nullptr;
    for (const MapObject& object : map.objects) {
        if (object.type != kEndGamePrefab) {
            continue;
        }
        if (end) {
            throw LevelError(map.fileName, LevelError::objectLabel(object.id, object.name), "class",
                             "a second EndGame (the first is " +
                                 LevelError::objectLabel(end->id, end->name) +
                                 "): a level has one end");
        }
        end = &object;
    }
    if (!end) {
        throw LevelError(map.fileName, "", "layers", "no EndGame object: a level needs one end");
    }
    const Vec2 half = end->size * 0.5f;
    const auto [left, top] = cellOf(map, end->position + Vec2{-half.x, half.y});
    const auto [right, bottom] = cellOf(map, end->position + Vec2{half.x, -half.y});
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (!solidAt(map, column, row)) {
                return;
            }
        }
    }
    throw LevelError(map.fileName, LevelError::objectLabel(end->id, end->name), "y",
                     "the end lies wholly inside ground, where the player cannot reach it");
}

// What fails only when a level is spawned (a frame its sheet lacks, a prefab that cannot be
// built from its settings) fails here, in a world that is thrown away.
void buildOnce(const TiledMap& map, const PrefabRegistry& prefabs, SpriteLibrary& sprites) {
    const TemplateRef level = buildLevelTemplate(map, prefabs, sprites, rules::kGroundLayer);
    try {
        World scratch(WorldServices{.sprites = &sprites});
        scratch.instantiate(*level, {});
    } catch (const LevelError&) {
        throw;
    } catch (const std::exception& error) {
        throw LevelError(map.fileName, "", "", error.what());
    }
}

} // namespace

void checkLevel(const TiledMap& map, const PrefabRegistry& prefabs, SpriteLibrary& sprites) {
    prefabs.validate(map);
    checkStartAboveGround(map);
    checkOneEnd(map);
    buildOnce(map, prefabs, sprites);
}

int checkLevels(const std::vector<LevelToCheck>& levels, const PrefabRegistry& prefabs,
                SpriteLibrary& sprites, std::ostream& out, std::ostream& err) {
    try {
        for (const LevelToCheck& level : levels) {
            const TiledMap map = level.read();
            checkLevel(map, prefabs, sprites);
            out << level.label << ", " << map.width << " x " << map.height << " tiles, "
                << map.objects.size() << (map.objects.size() == 1 ? " object\n" : " objects\n");
        }
    } catch (const LevelError& e) {
        err << e.what() << '\n';
        return kLevelsRefused;
    }
    return kLevelsGood;
}

std::vector<LevelToCheck> listedLevels(const LevelList& list, const LevelSource& source) {
    std::vector<LevelToCheck> levels;
    for (std::size_t level = 0; level < list.size(); ++level) {
        const std::string path = list.assetPath(level);
        levels.push_back(
            {"level " + std::to_string(level) + ": " + list.file(level),
             [path, source] { return parseTiledMap(source(path), fileNameOf(path)); }});
    }
    return levels;
}

std::vector<LevelToCheck> levelFiles(const std::vector<std::string>& paths) {
    std::vector<LevelToCheck> levels;
    for (const std::string& path : paths) {
        levels.push_back({path, [path] { return loadTiledMapFile(path); }});
    }
    return levels;
}

} // namespace sky
