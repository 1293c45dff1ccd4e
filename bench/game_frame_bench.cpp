#include "game_run.hpp"
#include "platform/replay.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

// The game scene played from each level's replay, headless: game seconds per wall second.

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;
using bench::GameRun;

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

// Every shipped level has its replay.
constexpr int kShippedLevels = 22;

BENCHMARK(playLevelFromReplay)
    ->DenseRange(0, kShippedLevels - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
