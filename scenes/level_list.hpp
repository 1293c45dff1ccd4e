#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// The game's levels in order, as assets/levels/levels.json lists them: {"levels": ["level-0.tmj",
// ...]}, the index being the level number. Files are named relative to the levels folder.
class LevelList {
public:
    static constexpr std::string_view kFolder = "levels/";
    static constexpr std::string_view kFileName = "levels.json";

    explicit LevelList(std::vector<std::string> files);

    // Both throw LevelError naming the list's file and the entry at fault.
    static LevelList parse(std::string_view json, std::string_view fileName);
    static LevelList load();

    std::size_t size() const { return files_.size(); }
    const std::vector<std::string>& files() const { return files_; }
    const std::string& file(std::size_t level) const { return files_.at(level); }
    // The level's path under the asset root, for loadTiledMap.
    std::string assetPath(std::size_t level) const;

private:
    std::vector<std::string> files_;
};

} // namespace sky
