#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace sky {

class LevelList;
class PrefabRegistry;
class SpriteLibrary;
struct TiledMap;

inline constexpr int kLevelsGood = 0;
inline constexpr int kLevelsRefused = 2;

// The text of a level file by its path under the asset root; LevelError when it cannot be had.
using LevelSource = std::function<std::string(const std::string& assetPath)>;

// Everything a level must be to play, short of playing it, so that what passes here plays: its
// settings and references, what it means (one end inside the map where the player can stand,
// a start above ground), and every tile and object built once in a world of its own. LevelError
// naming the file, the object and the field.
void checkLevel(const TiledMap& map, const PrefabRegistry& prefabs, SpriteLibrary& sprites);

// A level to check: how it is named in the report, and how it is read (LevelError when it
// cannot be).
struct LevelToCheck {
    std::string label;
    std::function<TiledMap()> read;
};

// Checks each level in turn: one line per level on `out` and kLevelsGood, or the first refusal
// on `err` and kLevelsRefused.
int checkLevels(const std::vector<LevelToCheck>& levels, const PrefabRegistry& prefabs,
                SpriteLibrary& sprites, std::ostream& out, std::ostream& err);
// The levels of a list, labelled "level N: FILE", read through `source`.
std::vector<LevelToCheck> listedLevels(const LevelList& list, const LevelSource& source);
// Level files anywhere, labelled by their paths.
std::vector<LevelToCheck> levelFiles(const std::vector<std::string>& paths);

} // namespace sky
