#include "enemies/enemy_health.hpp"
#include "floor_level.hpp"
#include "game_run.hpp"

#include <benchmark/benchmark.h>
#include <chrono>

// 64 slimes spawned on one spot of a floor, near enough to the player to be awake and walking,
// played headless as the game plays it: overlapping bodies that must not stall the world.

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

constexpr int kSlimes = 64;
constexpr int kWidth = 60;
constexpr int kPlayerColumn = 10;
constexpr int kPileColumn = 30;    // within the enemies' activity radius of the player
constexpr int kPlayedFrames = 300; // 5 game seconds

std::string writePileLevel() {
    json objects = json::array();
    objects.push_back(bench::floorPoint("PlayerStart", kPlayerColumn,
                                        static_cast<float>(bench::kStandingRow + 1)));
    for (int i = 0; i < kSlimes; ++i) {
        objects.push_back(
            bench::floorPoint("Slime", kPileColumn, static_cast<float>(bench::kStandingRow)));
    }
    return bench::writeFloorLevel(kWidth, objects, "slime-pile");
}

// Each run spawns the pile afresh and plays kPlayedFrames from the frame that built the level.
void slimePile(benchmark::State& state) {
    RunOptions options;
    options.levelFile = writePileLevel();
    double wallSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::GameRun run(false, options, "slime-pile");
        run.frame(); // the level spawns in its first frame
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int i = 0; i < kPlayedFrames; ++i) {
            run.frame();
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += kPlayedFrames;
        state.counters["slimes"] =
            static_cast<double>(run.world->componentsOf<EnemyHealth>().size());
    }
    state.counters["game_s_per_wall_s"] =
        static_cast<double>(frames) * GameTime::kFixedDeltaTime / wallSeconds;
}

BENCHMARK(slimePile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
