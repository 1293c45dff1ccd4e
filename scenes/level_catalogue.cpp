#include "scenes/level_catalogue.hpp"

#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "scenes/level_check.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <array>
#include <fstream>
#include <iostream>
#include <memory>

namespace sky::scenes {
namespace {

using MapReader = std::function<TiledMap()>;

constexpr std::size_t kReadChunk = 64 * 1024;

// Stops once past what a level may hold, so /dev/zero is refused like any file too big.
TiledMap readOwnFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LevelError(std::string(fileNameOf(path)), "", "", "cannot be read");
    }
    std::string text;
    std::array<char, kReadChunk> chunk{};
    while (text.size() <= MapLimits::kFileBytes &&
           (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return parseTiledMap(text, fileNameOf(path));
}

TemplateRef levelTemplate(World& world, const std::shared_ptr<const PrefabRegistry>& prefabs,
                          const std::string& name, MapReader read, int groundLayer) {
    SpriteLibrary& sprites = world.sprites();
    return makeTemplate(name,
                        [prefabs, &sprites, read = std::move(read), groundLayer](GameObject& root) {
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
        const std::string path = *levelFile;
        levels.push_back(levelTemplate(
            world, prefabs, path, [path] { return readOwnFile(path); }, groundLayer));
        return levels;
    }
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
        prefabs.validate(readOwnFile(path));
    } catch (const LevelError& error) {
        return error.what();
    }
    return std::nullopt;
}

int checkShippedLevels(std::ostream& out, std::ostream& err) {
    SpriteLibrary sprites(nullptr);
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, sprites);
    return checkLevels(prefabs, out, err);
}

} // namespace sky::scenes
