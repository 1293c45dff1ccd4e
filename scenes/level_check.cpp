#include "scenes/level_check.hpp"

#include "scenes/level_list.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <ostream>

namespace sky {

int checkLevels(const LevelList& list, const LevelSource& source, const PrefabRegistry& prefabs,
                std::ostream& out, std::ostream& err) {
    try {
        for (std::size_t level = 0; level < list.size(); ++level) {
            const std::string path = list.assetPath(level);
            const TiledMap map = parseTiledMap(source(path), fileNameOf(path));
            prefabs.validate(map);
            out << "level " << level << ": " << list.file(level) << ", " << map.width << " x "
                << map.height << " tiles, " << map.objects.size()
                << (map.objects.size() == 1 ? " object\n" : " objects\n");
        }
    } catch (const LevelError& e) {
        err << e.what() << '\n';
        return kLevelsRefused;
    }
    return kLevelsGood;
}

int checkLevels(const PrefabRegistry& prefabs, std::ostream& out, std::ostream& err) {
    try {
        return checkLevels(LevelList::load(), readLevelFile, prefabs, out, err);
    } catch (const LevelError& e) {
        err << e.what() << '\n';
        return kLevelsRefused;
    }
}

} // namespace sky
