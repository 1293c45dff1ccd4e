#include "game_run.hpp"
#include "platform/replay.hpp"
#include "platform/scene_drawer.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// The game scene as the player sees it: one level played from its replay (game seconds per wall
// second), and one frame drawn at 1280x720 (median and 99th percentile).

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;
using bench::GameRun;

constexpr int kWarmUpFrames = 120;

RunOptions levelOptions(int level) {
    RunOptions options;
    options.level = level;
    return options;
}

void playLevelFromReplay(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const Replay replay = Replay::load(std::string(SKYVALE_SOURCE_DIR) + "/tests/replays/level-" +
                                       std::to_string(level) + ".rpl");
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        GameRun run(false, levelOptions(level), std::to_string(level));
        ReplayInputs before;
        const auto start = Clock::now();
        for (std::int64_t f = 0; f <= replay.lastFrame(); ++f) {
            const ReplayInputs now = replay.inputsAt(f);
            run.world->input().beginFrame();
            applyReplayInputs(now, before, run.world->input());
            before = now;
            run.ads.update(*run.world, GameTime::kFixedDeltaTime);
            run.world->frame(GameTime::kFixedDeltaTime);
            run.prefs->commit();
            run.audio->advance(GameTime::kFixedDeltaTime);
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        gameSeconds += static_cast<double>(replay.lastFrame() + 1) * GameTime::kFixedDeltaTime;
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}

void drawGameFrame(benchmark::State& state) {
    GameRun run(true, levelOptions(0), "draw");
    for (int i = 0; i < kWarmUpFrames; ++i) {
        run.frame();
    }
    SceneDrawer drawer(*run.device);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        drawer.draw(*run.world);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

BENCHMARK(playLevelFromReplay)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(drawGameFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace
