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

// Whether the events since `seen` hold the win; `seen` moves on to the end.
bool won(const World& world, std::size_t& seen) {
    const auto& events = world.events().kept();
    bool win = false;
    for (; seen < events.size(); ++seen) {
        win = win || events[seen].value("event", "") == "win";
    }
    return win;
}

void playLevelFromReplay(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const Replay replay = Replay::load(std::string(SKYVALE_SOURCE_DIR) + "/tests/replays/level-" +
                                       std::to_string(level) + ".rpl");
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        GameRun run(false, levelOptions(level), std::to_string(level), replay.header.seed);
        run.world->events().keepInMemory(true);
        ReplayInputs before;
        const auto start = Clock::now();
        std::int64_t frames = 0;
        std::size_t seen = 0;
        // A replay may go on idling on the win screen, where an advert holds the game: the
        // level's own frames end with its win.
        while (frames <= replay.lastFrame() && !won(*run.world, seen)) {
            run.replayFrame(replay, frames, before);
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (frames > replay.lastFrame()) {
            // Played otherwise than the game plays it: the figure would be of another run.
            state.SkipWithError("the replay did not win its level");
            break;
        }
        gameSeconds += static_cast<double>(frames) * GameTime::kFixedDeltaTime;
    }
    if (gameSeconds > 0.0) {
        state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    }
}

// Every shipped level has its replay.
constexpr int kShippedLevels = 22;

BENCHMARK(playLevelFromReplay)
    ->DenseRange(0, kShippedLevels - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
