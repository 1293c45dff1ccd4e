#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sky {

class PrefabRegistry;

// What Tiled needs to offer a designer the game's prefabs and tiles, made from the registry the
// levels are checked against, so the editor never offers what the game refuses.

// The object types file of Tiled 1.8 (objecttypes.xml): each prefab a class, its settings with
// their types and defaults, and the PlayerStart.
std::string tiledObjectTypes(const PrefabRegistry& prefabs);
// A project file for newer Tiled (.tiled-project) with the same classes.
std::string tiledProject(const PrefabRegistry& prefabs);

// The tiles of a stage's tileset, in the order of their ids: the class the game reads and the
// frame of the stage's sheet it shows. Every stage's sheet has these frames.
struct StageTile {
    std::string_view kind;
    std::string_view frame;
};
inline constexpr std::array<StageTile, 7> kStageTiles{{
    {"Ground", "ground_top"},
    {"Ground", "ground_fill"},
    {"Ground", "wall"},
    {"Platform", "platform"},
    {"Spikes", "spikes"},
    {"Ground", "ground_top_left"},
    {"Ground", "ground_top_right"},
}};
inline constexpr int kStageTilePixels = 16;
inline constexpr std::array<std::string_view, 2> kStageSheets{"tiles_stage1", "tiles_stage2"};

// A stage's tileset for Tiled (tiles_stageN.tsx), its image `<sheet>.png` beside it holding the
// frames of kStageTiles in one row. Embedded in a map, it is what the game reads.
std::string tiledTileset(std::string_view sheet);

} // namespace sky
