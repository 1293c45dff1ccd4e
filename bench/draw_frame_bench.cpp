#include "game_run.hpp"
#include "platform/camera.hpp"
#include "platform/replay.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/ui_system.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// One frame drawn through SDL's software renderer (median and 99th percentile), at a desktop
// window's size and a wide phone's: the first level in its second fight, the menu at rest, and
// the anchor, an empty scene drawn through the same pipeline (clears, the view's upscale, present).

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;
using bench::GameRun;

constexpr int kMenuWarmUpFrames = 120;
// Frame of tests/replays/level-1.rpl in the fight with the goblin on the wall: it has just struck
// the player, whose blade is about to land.
constexpr std::int64_t kFightFrame = 1680;
constexpr int kFightLevel = 1;

GameRun::Size sizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void timeDraws(benchmark::State& state, const World& world, RenderDevice& device) {
    SceneDrawer drawer(device);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        drawer.draw(world);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["draw_calls"] = device.drawCalls();
}

// The level played from its replay as the runtime plays it, buttons included, up to the fight.
void drawGameFrame(benchmark::State& state) {
    const Replay replay = Replay::load(std::string(SKYVALE_SOURCE_DIR) + "/tests/replays/level-" +
                                       std::to_string(kFightLevel) + ".rpl");
    RunOptions options;
    options.level = kFightLevel;
    GameRun run(true, options, "draw-game", replay.header.seed, sizeOf(state));
    ReplayInputs before;
    for (std::int64_t f = 0; f <= kFightFrame; ++f) {
        run.replayFrame(replay, f, before);
    }
    timeDraws(state, *run.world, *run.device);
}

void drawMenuFrame(benchmark::State& state) {
    GameRun run(true, RunOptions{}, "draw-menu", 1, sizeOf(state));
    for (int i = 0; i < kMenuWarmUpFrames; ++i) {
        run.frame();
    }
    timeDraws(state, *run.world, *run.device);
}

void drawEmptyFrame(benchmark::State& state) {
    const GameRun::Size size = sizeOf(state);
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(size.width, size.height);
    World world;
    world.setWindowSize(size.width, size.height);
    GameObject& camera = world.createObject("Main Camera");
    camera.setTag(Camera::kMainTag);
    camera.addComponent<Camera>();
    timeDraws(state, world, *device);
}

void atBothSizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({2340, 1080})->Unit(benchmark::kMicrosecond)->Iterations(600);
}

BENCHMARK(drawEmptyFrame)->Apply(atBothSizes);
BENCHMARK(drawGameFrame)->Apply(atBothSizes);
BENCHMARK(drawMenuFrame)->Apply(atBothSizes);

} // namespace
