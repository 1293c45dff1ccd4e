#pragma once

#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace sky::test {

// A game's asset folder whose level list is the given files, written into it, with the built
// sprites, sounds and animators beside them.
class AssetFolder {
public:
    explicit AssetFolder(const std::vector<std::pair<std::string, std::string>>& levels) {
        for (const char* shared : {"sprites", "sounds", "animators"}) {
            std::filesystem::create_directory_symlink(std::filesystem::path(assetDir()) / shared,
                                                      folder_.path() / shared);
        }
        std::filesystem::create_directories(folder_.path() / "levels");
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [name, text] : levels) {
            std::ofstream(folder_.path() / "levels" / name) << text;
            list.push_back(name);
        }
        std::ofstream(folder_.path() / "levels" / "levels.json")
            << nlohmann::json{{"levels", list}}.dump();
    }

    // The game started with this folder as its assets.
    CommandResult run(const std::string& arguments) const {
        return runShell("SKYVALE_ASSETS=" + folder_.quoted() + " " + shellQuoted(skyvaleBinary()) +
                        " " + arguments);
    }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
};

} // namespace sky::test
