/*
 * Reads the list of level files from JSON and gives each entry's path under the asset root. load
 * fetches the text and hands it to parse, which accepts only a non-empty array of non-empty names,
 * in file order.
 */
#include "scenes/level_list.hpp"

#include "scenes/level_json.hpp"
#include "scenes/tiled_map.hpp"

namespace sky {

LevelList::LevelList(std::vector<std::string> files) : files_(std::move(files)) {}

LevelList LevelList::parse(std::string_view json, std::string_view fileName) {
    const std::string file(fileName);
    const auto fail = [&](const std::string& field, const std::string& problem) {
        throw LevelError(file, "", field, problem);
    };
    const nlohmann::json document = parseLevelJson(json, fileName);
    // The order matters: looking up a missing key in a const document is undefined, so contains
    // comes first.
    if (!document.is_object() || !document.contains("levels") || !document["levels"].is_array()) {
        fail("levels", "expected an array of level files");
    }
    std::vector<std::string> files;
    for (const auto& entry : document["levels"]) {
        // Earlier entries were all kept or ended the parse, so files.size() is this entry's index.
        const std::string field = "levels[" + std::to_string(files.size()) + "]";
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            fail(field, "expected a file name");
        }
        files.push_back(entry.get<std::string>());
    }
    if (files.empty()) {
        fail("levels", "the game needs at least one level");
    }
    return LevelList(std::move(files));
}

LevelList LevelList::load() {
    return parse(readLevelFile(std::string(kFolder) + std::string(kFileName)), kFileName);
}

std::string LevelList::assetPath(std::size_t level) const {
    return std::string(kFolder) + file(level);
}

} // namespace sky
