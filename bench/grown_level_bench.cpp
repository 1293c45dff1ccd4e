#include "game_run.hpp"
#include "level/game_manager.hpp"
#include "platform/physics_world_access.hpp"
#include "rules/layers.hpp"
#include "scenes/level_list.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/level_template.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <chrono>
#include <string>

// Level 1 and level 1 grown to 16 times its size, played headless with the player standing at
// its start: what a frame costs as the level grows with nothing more moving near the player.

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;

constexpr int kLevel = 1;
constexpr int kWarmUpFrames = 120;
// Object ids of one copy stay below this, so the copies' ids never meet.
constexpr int kIdsPerCopy = 10000;
// Copies side by side before the next row of them, within the widest map.
constexpr int kCopiesAcross = 8;

// Level 1's map laid `copies` times in rows of kCopiesAcross, tiles and objects alike: the player
// starts in the first copy, and the copies' objects stand where level 1 has them in each. Grown in
// memory, because a map file holds fewer objects than 16 copies bring.
TiledMap grownLevel(int copies) {
    const TiledMap level = loadTiledMap(LevelList::load().assetPath(kLevel));
    const int across = std::min(copies, kCopiesAcross);
    const int down = (copies + across - 1) / across;
    TiledMap grown = level;
    grown.width = level.width * across;
    grown.height = level.height * down;
    // Positions count from the start, which stays in the top-left copy.
    grown.start = level.start + Vec2{0.0f, static_cast<float>(level.height * (down - 1))};
    for (std::size_t l = 0; l < level.tileLayers.size(); ++l) {
        std::vector<TileCell>& cells = grown.tileLayers[l].cells;
        cells.clear();
        for (int row = 0; row < grown.height; ++row) {
            for (int column = 0; column < grown.width; ++column) {
                cells.push_back(
                    level.cell(level.tileLayers[l], column % level.width, row % level.height));
            }
        }
    }
    grown.objects.clear();
    for (int c = 0; c < copies; ++c) {
        const Vec2 shift{static_cast<float>((c % across) * level.width),
                         -static_cast<float>((c / across) * level.height)};
        for (MapObject object : level.objects) {
            object.id += c * kIdsPerCopy;
            object.position = object.position + shift;
            grown.objects.push_back(std::move(object));
        }
    }
    return grown;
}

void grownLevelFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    RunOptions options;
    options.level = kLevel;
    bench::GameRun run(false, options, "grown-" + std::to_string(copies));
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, *run.sprites);
    // The level spawns in the first frame, from the template put in its place here.
    run.world->componentsOf<GameManager>().front()->levels.at(kLevel) =
        buildLevelTemplate(grownLevel(copies), prefabs, *run.sprites, rules::kGroundLayer);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        run.frame();
    }
    double wallSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        run.frame();
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++frames;
    }
    state.counters["frame_us"] = wallSeconds * 1e6 / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(run.world->objectCount());
    b2World& bodies = PhysicsWorldAccess::box2d(run.world->physics().bodies());
    int awake = 0;
    int movable = 0;
    for (b2Body* b = bodies.GetBodyList(); b != nullptr; b = b->GetNext()) {
        awake += b->IsAwake() && b->GetType() != b2_staticBody ? 1 : 0;
        movable += b->GetType() != b2_staticBody ? 1 : 0;
    }
    state.counters["bodies"] = bodies.GetBodyCount();
    state.counters["movable"] = movable;
    state.counters["awake"] = awake;
    state.counters["contacts"] = bodies.GetContactCount();
    state.counters["events"] = static_cast<double>(run.world->physics().bodies().events().size());
}

BENCHMARK(grownLevelFrame)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
