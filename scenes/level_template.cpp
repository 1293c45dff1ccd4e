#include "scenes/level_template.hpp"

#include "level/level_bounds.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/spawned_objects.hpp"
#include "scenes/tiled_map.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sky {
namespace {

constexpr float kSpikesHeight = 0.5f;
constexpr int kTileSortingOrder = 0;
// Optional frames of a tiles sheet: the shade at the top of a pit and the dark below it.
constexpr const char* kPitTopFrame = "pit_top";
constexpr const char* kPitFrame = "pit";

struct TilePicture {
    std::string frame;
    Sprite sprite;
    Vec2 position;
    bool flipX = false;
    bool flipY = false;
};

// Consecutive tiles of one kind in a row, made one box.
struct TileRun {
    TileKind kind = TileKind::Ground;
    Vec2 centre;
    float width = 0.0f;
};

struct Placement {
    int id = 0;
    std::string name;
    PrefabBuild build;
    PrefabLink link;
    PrefabSettings settings;
    Vec2 position;
};

// Where the trigger tagged "Fall" lies: a strip under the whole map and past its sides. Only the
// player reacts to it, losing every heart left at once; anything else falls through.
struct FallZone {
    Vec2 centre;
    Vec2 size;
};

// Everything spawning needs, worked out once so a spawn cannot fail half way.
struct LevelPlan {
    std::vector<TilePicture> tiles;
    std::vector<TileRun> runs;
    std::vector<Placement> objects;
    FallZone fall;
    Rect area; // the map's own extent, which the camera keeps to
    int groundLayer = 0;
};

// Far enough below the bottom row that nothing standing in the level reaches it, and wider than
// the map so a jump off its side ends there too.
constexpr float kFallDepth = 4.0f;
constexpr float kFallMargin = 20.0f;
constexpr float kFallHeight = 2.0f;

FallZone fallZone(const TiledMap& map) {
    const Vec2 bottomLeft = map.tileCentre(0, map.height - 1);
    const float width = static_cast<float>(map.width);
    return {{bottomLeft.x + (width - 1.0f) * 0.5f, bottomLeft.y - kFallDepth},
            {width + 2.0f * kFallMargin, kFallHeight}};
}

Rect mapArea(const TiledMap& map) {
    const Vec2 bottomLeft = map.tileCentre(0, map.height - 1) - Vec2{0.5f, 0.5f};
    return {bottomLeft.x, bottomLeft.y, static_cast<float>(map.width),
            static_cast<float>(map.height)};
}

std::map<std::uint32_t, Sprite> tileSprites(const TiledMap& map, SpriteLibrary& sprites) {
    const std::string sheet = std::string(kSpriteFolder) + map.tilesSheet;
    if (!sprites.hasSheet(sheet)) {
        throw LevelError(map.fileName, "", "property \"tiles\"",
                         "no sprite sheet " + SpriteLibrary::fileOf(sheet));
    }
    std::map<std::uint32_t, Sprite> found;
    for (const auto& [gid, type] : map.tileTypes) {
        if (!sprites.hasFrame(sheet, type.frame)) {
            throw LevelError(map.fileName, "",
                             "tile " + std::to_string(gid) + " property \"frame\"",
                             SpriteLibrary::fileOf(sheet) + " has no frame \"" + type.frame + "\"");
        }
        found.emplace(gid, sprites.sprite(sheet, type.frame));
    }
    return found;
}

void addTiles(const TiledMap& map, SpriteLibrary& sprites, LevelPlan& plan) {
    const std::map<std::uint32_t, Sprite> pictures = tileSprites(map, sprites);
    for (const TileLayer& layer : map.tileLayers) {
        for (int row = 0; row < map.height; ++row) {
            for (int column = 0; column < map.width; ++column) {
                const TileCell& cell = map.cell(layer, column, row);
                if (const TileType* type = map.typeOf(cell)) {
                    plan.tiles.push_back({type->frame, pictures.at(cell.gid),
                                          map.tileCentre(column, row), cell.flipX, cell.flipY});
                }
            }
        }
    }
}

bool anyTileAt(const TiledMap& map, int column, int row) {
    for (const TileLayer& layer : map.tileLayers) {
        if (map.typeOf(map.cell(layer, column, row))) {
            return true;
        }
    }
    return false;
}

// The top row of the tiles that stand on the map's bottom in this column, or none.
std::optional<int> groundTop(const TiledMap& map, int column) {
    int row = map.height;
    while (row > 0 && anyTileAt(map, column, row - 1)) {
        --row;
    }
    return row < map.height ? std::optional<int>(row) : std::nullopt;
}

// A column with nothing on the map's bottom is a pit: from the lower of the ground tops beside it
// down to the bottom it is shaded dark, so the hills of the background below read as no floor.
void addPits(const TiledMap& map, SpriteLibrary& sprites, LevelPlan& plan) {
    const std::string sheet = std::string(kSpriteFolder) + map.tilesSheet;
    if (!sprites.hasFrame(sheet, kPitTopFrame) || !sprites.hasFrame(sheet, kPitFrame)) {
        return;
    }
    const Sprite top = sprites.sprite(sheet, kPitTopFrame);
    const Sprite below = sprites.sprite(sheet, kPitFrame);
    std::vector<std::optional<int>> tops;
    for (int column = 0; column < map.width; ++column) {
        tops.push_back(groundTop(map, column));
    }
    for (int column = 0; column < map.width; ++column) {
        if (tops[static_cast<std::size_t>(column)]) {
            continue;
        }
        std::optional<int> edge;
        for (const int step : {-1, 1}) {
            int side = column + step;
            while (side >= 0 && side < map.width && !tops[static_cast<std::size_t>(side)]) {
                side += step;
            }
            if (side >= 0 && side < map.width) {
                edge = std::max(edge.value_or(0), *tops[static_cast<std::size_t>(side)]);
            }
        }
        if (!edge) {
            continue;
        }
        for (int row = *edge; row < map.height; ++row) {
            if (!anyTileAt(map, column, row)) {
                const bool first = row == *edge;
                plan.tiles.push_back({first ? kPitTopFrame : kPitFrame, first ? top : below,
                                      map.tileCentre(column, row), false, false});
            }
        }
    }
}

// Where layers overlap, what stops the player wins over what only hurts: the enum's order.
std::optional<TileKind> bodyAt(const TiledMap& map, int column, int row) {
    std::optional<TileKind> body;
    for (const TileLayer& layer : map.tileLayers) {
        const TileType* type = map.typeOf(map.cell(layer, column, row));
        if (type && type->kind != TileKind::Decor && (!body || type->kind < *body)) {
            body = type->kind;
        }
    }
    return body;
}

void addRuns(const TiledMap& map, LevelPlan& plan) {
    for (int row = 0; row < map.height; ++row) {
        int column = 0;
        while (column < map.width) {
            const std::optional<TileKind> kind = bodyAt(map, column, row);
            int end = column + 1;
            while (kind && end < map.width && bodyAt(map, end, row) == kind) {
                ++end;
            }
            if (kind) {
                const float width = static_cast<float>(end - column);
                const Vec2 first = map.tileCentre(column, row);
                plan.runs.push_back({*kind, {first.x + (width - 1.0f) * 0.5f, first.y}, width});
            }
            column = end;
        }
    }
}

void addObjects(const TiledMap& map, const PrefabRegistry& prefabs, LevelPlan& plan) {
    prefabs.validate(map);
    for (const MapObject& object : map.objects) {
        const Prefab& prefab = *prefabs.find(object.type);
        plan.objects.push_back({object.id, object.name.empty() ? prefab.name : object.name,
                                prefab.build, prefab.link, prefabs.settingsFor(map, object),
                                object.position});
    }
}

void spawnRun(GameObject& root, const TileRun& run, int groundLayer) {
    const char* name = run.kind == TileKind::Ground     ? "Ground"
                       : run.kind == TileKind::Platform ? "Platform"
                                                        : "Spikes";
    GameObject& body = root.createChild(name);
    body.transform().setLocalPosition(run.centre);
    if (run.kind == TileKind::Spikes) {
        addSpikesArea(body, run.width);
        return;
    }
    body.setLayer(groundLayer);
    auto& box = body.addComponent<BoxCollider2D>();
    box.size = {run.width, 1.0f};
    box.fixedInPlace = true;
}

void spawn(GameObject& root, const LevelPlan& plan) {
    for (const TilePicture& tile : plan.tiles) {
        GameObject& picture = root.createChild(tile.frame);
        picture.transform().setLocalPosition(tile.position);
        auto& renderer = picture.addComponent<SpriteRenderer>();
        renderer.sprite = tile.sprite;
        renderer.flipX = tile.flipX;
        renderer.flipY = tile.flipY;
        renderer.sortingOrder = kTileSortingOrder;
    }
    for (const TileRun& run : plan.runs) {
        spawnRun(root, run, plan.groundLayer);
    }
    GameObject& fall = root.createChild("Fall");
    fall.setTag(tags::kFall);
    fall.transform().setLocalPosition(plan.fall.centre);
    auto& area = fall.addComponent<BoxCollider2D>();
    area.isTrigger = true;
    area.fixedInPlace = true;
    area.size = plan.fall.size;
    root.createChild("Bounds").addComponent<LevelBounds>().area = plan.area;
    SpawnedObjects spawned;
    std::vector<GameObject*> placed;
    for (const Placement& object : plan.objects) {
        GameObject& built = root.createChild(object.name);
        built.transform().setLocalPosition(object.position);
        if (object.build) {
            object.build(built, object.settings);
        }
        spawned.add(object.id, built);
        placed.push_back(&built);
    }
    // Only now is every object there to be referred to, whichever comes first in the map.
    for (std::size_t i = 0; i < plan.objects.size(); ++i) {
        const Placement& object = plan.objects[i];
        if (object.link) {
            object.link(*placed[i], object.settings, spawned);
        }
    }
}

std::string stem(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.find_last_of('.')));
}

} // namespace

void addSpikesArea(GameObject& object, float width) {
    object.setTag(tags::kSpikes);
    auto& area = object.addComponent<BoxCollider2D>();
    area.isTrigger = true;
    area.fixedInPlace = true;
    area.size = {width, kSpikesHeight};
    area.offset = {0.0f, (kSpikesHeight - 1.0f) * 0.5f};
}

TemplateRef buildLevelTemplate(const TiledMap& map, const PrefabRegistry& prefabs,
                               SpriteLibrary& sprites, int groundLayer) {
    auto plan = std::make_shared<LevelPlan>();
    plan->groundLayer = groundLayer;
    addObjects(map, prefabs, *plan);
    addTiles(map, sprites, *plan);
    addPits(map, sprites, *plan);
    addRuns(map, *plan);
    plan->fall = fallZone(map);
    plan->area = mapArea(map);
    return makeTemplate(stem(map.fileName), [plan = std::shared_ptr<const LevelPlan>(plan)](
                                                GameObject& root) { spawn(root, *plan); });
}

} // namespace sky
