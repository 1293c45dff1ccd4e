#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace sky {

class LevelList;
class PrefabRegistry;

inline constexpr int kLevelsGood = 0;
inline constexpr int kLevelsRefused = 2;

// The text of a level file by its path under the asset root; LevelError when it cannot be had.
using LevelSource = std::function<std::string(const std::string& assetPath)>;

// Parses and validates every level of the list: one line per level on `out` and kLevelsGood, or
// the first refusal on `err` and kLevelsRefused.
int checkLevels(const LevelList& list, const LevelSource& source, const PrefabRegistry& prefabs,
                std::ostream& out, std::ostream& err);
// The same for the game's own list and files.
int checkLevels(const PrefabRegistry& prefabs, std::ostream& out, std::ostream& err);

} // namespace sky
