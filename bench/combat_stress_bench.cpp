#include "enemies/enemy_health.hpp"
#include "floor_level.hpp"
#include "game_run.hpp"
#include "platform/box_collider2d.hpp"
#include "raw_walkers.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

// A fight at scale: a long floor with the enemies of kEnemies (400 of them), 200 containers and
// the player in the middle, played headless as the game plays it, against raw Box2D stepping the
// same bodies (every enemy moving, which the game's enemies far from the player do not).

namespace {

using namespace sky;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// How many of each enemy prefab the level holds; the kinds take turns along the floor until each
// has its count. A new kind is one more line.
struct EnemyCount {
    const char* prefab;
    int count;
};
constexpr EnemyCount kEnemies[] = {
    {"Slime", 100}, {"Goblin", 100},    {"Knight", 50},
    {"Frog", 50},   {"SpearGuard", 50}, {"Crawler", 50},
};

constexpr int enemyTotal() {
    int total = 0;
    for (const EnemyCount& kind : kEnemies) {
        total += kind.count;
    }
    return total;
}

constexpr int kWalkers = enemyTotal();
constexpr int kContainers = 200;
constexpr int kPitch = 4; // tiles from one walker to the next, a container between them
constexpr int kMargin = 10;
constexpr int kWidth = kWalkers * kPitch + 2 * kMargin;
using bench::kFloorRows;
using bench::kStandingRow;
constexpr int kWarmUpFrames = 60;

int walkerColumn(int i) {
    return kMargin + i * kPitch;
}
int containerColumn(int i) {
    return walkerColumn(i) + kPitch / 2;
}

// The enemies' prefabs in their order along the floor.
std::vector<const char*> enemyOrder() {
    std::vector<const char*> order;
    for (int round = 0; static_cast<int>(order.size()) < kWalkers; ++round) {
        for (const EnemyCount& kind : kEnemies) {
            if (round < kind.count) {
                order.push_back(kind.prefab);
            }
        }
    }
    return order;
}

// The stress level as Tiled writes a map, into the system's temporary folder.
std::string writeStressLevel() {
    json objects = json::array();
    objects.push_back(
        bench::floorPoint("PlayerStart", kWidth / 2, static_cast<float>(kStandingRow + 1)));
    const float middle = static_cast<float>(kStandingRow) + 0.5f;
    for (int i = 0; const char* prefab : enemyOrder()) {
        objects.push_back(bench::floorPoint(prefab, walkerColumn(i++), middle));
    }
    for (int i = 0; i < kContainers; ++i) {
        objects.push_back(bench::floorPoint(i % 2 ? "Barrel" : "Box", containerColumn(i), middle));
    }
    return bench::writeFloorLevel(kWidth, objects, "stress");
}

// Each enemy's solid box as the game builds it, in their order along the floor: the raw bodies
// take the size of whatever kind stands there.
std::vector<b2Vec2> enemyBoxes(const World& level) {
    std::vector<b2Vec2> boxes;
    for (const EnemyHealth* enemy : level.componentsOf<EnemyHealth>()) {
        for (const BoxCollider2D* box :
             enemy->gameObject().getComponentsInChildren<BoxCollider2D>()) {
            if (!box->isTrigger) {
                boxes.push_back({box->size.x, box->size.y});
                break;
            }
        }
    }
    return boxes;
}

// The same bodies on Box2D alone: the floor's rows, the enemies' boxes, the containers' circles
// and the player's box, the enemies setting their velocity every step.
class RawStress {
public:
    explicit RawStress(const std::vector<b2Vec2>& enemies)
        : world_({bench::kGravity.x, bench::kGravity.y}) {
        world_.SetAllowSleeping(false);
        const float floorTop = 0.0f;
        for (int row = 0; row < kFloorRows; ++row) {
            b2BodyDef def;
            def.position.Set(kWidth / 2.0f, floorTop - 0.5f - static_cast<float>(row));
            b2PolygonShape shape;
            shape.SetAsBox(kWidth / 2.0f, 0.5f);
            world_.CreateBody(&def)->CreateFixture(&shape, 0.0f);
        }
        for (int i = 0; i < kContainers; ++i) {
            b2BodyDef def;
            def.position.Set(static_cast<float>(containerColumn(i)) + 0.5f, 0.5f);
            b2CircleShape circle;
            circle.m_radius = 0.5f;
            world_.CreateBody(&def)->CreateFixture(&circle, 0.0f);
        }
        for (int i = 0; b2Vec2 size : enemies) {
            walkers_.push_back(dynamicBox(static_cast<float>(walkerColumn(i++)) + 0.5f, size));
        }
        dynamicBox(kWidth / 2.0f, {0.6f, 1.35f});
        for (int i = 0; i < bench::kWarmupSteps; ++i) {
            step();
        }
    }

    void step() {
        for (std::size_t i = 0; i < walkers_.size(); ++i) {
            b2Body* b = walkers_[i];
            b->SetLinearVelocity(
                {bench::walkerSpeed(steps_, static_cast<int>(i)), b->GetLinearVelocity().y});
        }
        world_.Step(bench::kStep, bench::kVelocityIterations, bench::kPositionIterations);
        ++steps_;
    }

private:
    b2Body* dynamicBox(float x, b2Vec2 size) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.position.Set(x, size.y / 2.0f);
        b2PolygonShape box;
        box.SetAsBox(size.x / 2.0f, size.y / 2.0f);
        b2Body* body = world_.CreateBody(&def);
        body->CreateFixture(&box, 1.0f);
        return body;
    }

    b2World world_;
    std::vector<b2Body*> walkers_;
    int steps_ = 0;
};

void stressGameFrame(benchmark::State& state) {
    RunOptions options;
    options.levelFile = writeStressLevel();
    bench::GameRun run(false, options, "stress");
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
    state.counters["game_s_per_wall_s"] =
        static_cast<double>(frames) * GameTime::kFixedDeltaTime / wallSeconds;
    state.counters["objects"] = static_cast<double>(run.world->objectCount());
    state.counters["enemies"] = static_cast<double>(run.world->componentsOf<EnemyHealth>().size());
}

void stressRawBox2D(benchmark::State& state) {
    RunOptions options;
    options.levelFile = writeStressLevel();
    bench::GameRun game(false, options, "stress-bodies");
    game.frame(); // the level spawns in its first frame
    RawStress level(enemyBoxes(*game.world));
    for (auto _ : state) {
        level.step();
    }
}

BENCHMARK(stressGameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(stressRawBox2D)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
