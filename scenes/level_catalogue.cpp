/*
 * Turns the level list, or one file given, into templates for the world, and answers the command
 * line's questions about levels. Templates hold a way to read their map, not the map, and share
 * one prefab registry. The checks use a registry and a sprite library of their own, so they need
 * no world from the caller. They turn a LevelError into text or an exit code, while levelTemplates
 * lets one from the list through.
 */
#include "scenes/level_catalogue.hpp"

#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <iostream>
#include <memory>
#include <string>

namespace sky::scenes {
namespace {

using MapReader = std::function<TiledMap()>;

TemplateRef levelTemplate(World& world, const std::shared_ptr<const PrefabRegistry>& prefabs,
                          const std::string& name, MapReader read, int groundLayer) {
    // Captured by reference below, so the library must outlive the template; the registry is kept
    // alive by its shared pointer.
    SpriteLibrary& sprites = world.sprites();
    return makeTemplate(name,
                        [prefabs, &sprites, read = std::move(read), groundLayer](GameObject& root) {
                            // Nothing is cached: each run of this builder reads the map again, and
                            // a LevelError from reading comes out of the build.
                            buildLevelTemplate(read(), *prefabs, sprites, groundLayer)->build(root);
                        });
}

} // namespace

std::vector<TemplateRef> levelTemplates(World& world, const std::optional<std::string>& levelFile,
                                        int groundLayer) {
    auto prefabs = std::make_shared<PrefabRegistry>();
    registerLevelPrefabs(*prefabs, world.sprites());
    std::vector<TemplateRef> levels;
    if (levelFile) {
        // The closure owns a copy of the path, since it runs after this function has returned.
        const std::string path = *levelFile;
        levels.push_back(levelTemplate(
            world, prefabs, path, [path] { return loadTiledMapFile(path); }, groundLayer));
        return levels;
    }
    // The list itself is read now, so a bad list fails here, before there is a template.
    const LevelList list = LevelList::load();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = list.assetPath(i);
        levels.push_back(levelTemplate(
            world, prefabs, path, [path] { return loadTiledMap(path); }, groundLayer));
    }
    return levels;
}

std::optional<std::string> levelFileProblem(const std::string& path) {
    SpriteLibrary sprites(nullptr);
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, sprites);
    try {
        checkLevel(loadTiledMapFile(path), prefabs, sprites);
    } catch (const LevelError& error) {
        return error.what();
    }
    return std::nullopt;
}

std::optional<std::string> levelNumberProblem(int level) {
    try {
        const int count = static_cast<int>(LevelList::load().size());
        // With 3 levels, 2 passes and 3 gives "there is no level 3: the game has 3 levels, 0 to
        // 2". A loaded list has at least one entry, so the range in the message is never empty.
        if (level < count) {
            return std::nullopt;
        }
        return "there is no level " + std::to_string(level) + ": the game has " +
               std::to_string(count) + " levels, 0 to " + std::to_string(count - 1);
    } catch (const LevelError& error) {
        return error.what();
    }
}

int checkLevelsCommand(const std::vector<std::string>& files, std::ostream& out,
                       std::ostream& err) {
    SpriteLibrary sprites(nullptr);
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, sprites);
    if (!files.empty()) {
        return checkLevels(levelFiles(files), prefabs, sprites, out, err);
    }
    // Guards the loading of the list; checkLevels reports a refused level itself.
    try {
        return checkLevels(listedLevels(LevelList::load(), readLevelFile), prefabs, sprites, out,
                           err);
    } catch (const LevelError& e) {
        err << e.what() << '\n';
        return kLevelsRefused;
    }
}

} // namespace sky::scenes
