#include "platform/physics_world.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <vector>

// Walkers on a tiled floor, stepped through PhysicsWorld and through Box2D directly with the
// same bodies, to see what the bridge costs on top of the physics itself.

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr sky::Vec2 kGravity{0.0f, -9.81f};
constexpr sky::Vec2 kWalkerSize{0.8f, 1.0f};
constexpr float kWalkerSpacing = 2.0f;
constexpr float kWalkerSpeed = 3.0f;
constexpr int kTurnSteps = 60;   // each walker turns round once a second
constexpr int kWarmupSteps = 30; // lets the walkers settle on the floor first
constexpr int kSpareTiles = 20;  // floor beyond the last walker
constexpr float kHitboxRadius = 0.6f;
constexpr int kGroundLayer = 0;
constexpr int kWalkerLayer = 1;
constexpr int kHitboxLayer = 2;
constexpr std::uint16_t kGroundBits = 1u << kGroundLayer;
constexpr std::uint16_t kWalkerBits = 1u << kWalkerLayer;
constexpr std::uint16_t kHitboxBits = 1u << kHitboxLayer;

int tileCount(int walkers) {
    return static_cast<int>(walkers * kWalkerSpacing) + kSpareTiles;
}
float walkerX(int i) {
    return static_cast<float>(i) * kWalkerSpacing + 0.5f;
}
// Half the walkers start left, half right, and all turn at the same steps.
float walkerSpeed(int step, int i) {
    return ((step / kTurnSteps + i) % 2 == 0) ? kWalkerSpeed : -kWalkerSpeed;
}

class BridgeLevel {
public:
    BridgeLevel(int walkers, bool hitboxes) : world_(kGravity) {
        world_.setLayersCollide(kWalkerLayer, kWalkerLayer, false);
        world_.setLayersCollide(kHitboxLayer, kGroundLayer, false);
        world_.setLayersCollide(kHitboxLayer, kHitboxLayer, false);
        sky::BodySettings tile;
        tile.type = sky::BodyType::Static;
        sky::ShapeSettings tileShape;
        tileShape.layer = kGroundLayer;
        for (int k = 0; k < tileCount(walkers); ++k) {
            tile.position = {static_cast<float>(k), -0.5f};
            world_.addShape(world_.createBody(tile), tileShape);
        }
        sky::BodySettings walker;
        walker.fixedRotation = true;
        sky::ShapeSettings body;
        body.size = kWalkerSize;
        body.layer = kWalkerLayer;
        sky::ShapeSettings hitbox;
        hitbox.kind = sky::ShapeSettings::Kind::Circle;
        hitbox.radius = kHitboxRadius;
        hitbox.trigger = true;
        hitbox.density = 0.0f;
        hitbox.layer = kHitboxLayer;
        for (int i = 0; i < walkers; ++i) {
            walker.position = {walkerX(i), 0.5f};
            const sky::BodyId id = world_.createBody(walker);
            world_.addShape(id, body);
            if (hitboxes) {
                world_.addShape(id, hitbox);
            }
            walkers_.push_back(id);
        }
        for (int i = 0; i < kWarmupSteps; ++i) {
            step();
        }
    }

    void step() {
        for (std::size_t i = 0; i < walkers_.size(); ++i) {
            const sky::BodyId id = walkers_[i];
            world_.setVelocity(id,
                               {walkerSpeed(steps_, static_cast<int>(i)), world_.velocity(id).y});
        }
        world_.step(kStep);
        ++steps_;
    }

private:
    sky::PhysicsWorld world_;
    std::vector<sky::BodyId> walkers_;
    int steps_ = 0;
};

class RawLevel {
public:
    RawLevel(int walkers, bool hitboxes, bool allowSleep) : world_({kGravity.x, kGravity.y}) {
        world_.SetAllowSleeping(allowSleep);
        b2BodyDef tile;
        b2PolygonShape tileShape;
        tileShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef tileFixture;
        tileFixture.shape = &tileShape;
        tileFixture.friction = 0.0f;
        tileFixture.filter.categoryBits = kGroundBits;
        for (int k = 0; k < tileCount(walkers); ++k) {
            tile.position.Set(static_cast<float>(k), -0.5f);
            world_.CreateBody(&tile)->CreateFixture(&tileFixture);
        }
        b2BodyDef walker;
        walker.type = b2_dynamicBody;
        walker.fixedRotation = true;
        b2PolygonShape box;
        box.SetAsBox(kWalkerSize.x * 0.5f, kWalkerSize.y * 0.5f);
        b2FixtureDef body;
        body.shape = &box;
        body.density = 1.0f;
        body.friction = 0.0f;
        body.filter.categoryBits = kWalkerBits;
        body.filter.maskBits = static_cast<std::uint16_t>(~kWalkerBits);
        b2CircleShape circle;
        circle.m_radius = kHitboxRadius;
        b2FixtureDef hitbox;
        hitbox.shape = &circle;
        hitbox.isSensor = true;
        hitbox.density = 0.0f;
        hitbox.filter.categoryBits = kHitboxBits;
        hitbox.filter.maskBits = kWalkerBits;
        for (int i = 0; i < walkers; ++i) {
            walker.position.Set(walkerX(i), 0.5f);
            b2Body* b = world_.CreateBody(&walker);
            b->CreateFixture(&body);
            if (hitboxes) {
                b->CreateFixture(&hitbox);
            }
            walkers_.push_back(b);
        }
        for (int i = 0; i < kWarmupSteps; ++i) {
            step();
        }
    }

    void step() {
        for (std::size_t i = 0; i < walkers_.size(); ++i) {
            b2Body* b = walkers_[i];
            b->SetLinearVelocity(
                {walkerSpeed(steps_, static_cast<int>(i)), b->GetLinearVelocity().y});
        }
        world_.Step(kStep, kVelocityIterations, kPositionIterations);
        ++steps_;
    }

private:
    b2World world_;
    std::vector<b2Body*> walkers_;
    int steps_ = 0;
};

template <class Level> void stepLevel(benchmark::State& state, Level& level) {
    for (auto _ : state) {
        level.step();
    }
    state.counters["walkers"] = static_cast<double>(state.range(0));
}

void bridgeWalkers(benchmark::State& state) {
    BridgeLevel level(static_cast<int>(state.range(0)), false);
    stepLevel(state, level);
}

void bridgeWalkersWithHitboxes(benchmark::State& state) {
    BridgeLevel level(static_cast<int>(state.range(0)), true);
    stepLevel(state, level);
}

// Box2D as it comes, bodies allowed to sleep.
void rawWalkers(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), false, true);
    stepLevel(state, level);
}

// The bridge keeps every body awake; this shows what that alone costs.
void rawWalkersAwake(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), false, false);
    stepLevel(state, level);
}

void rawWalkersWithHitboxes(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), true, true);
    stepLevel(state, level);
}

void walkerCounts(benchmark::internal::Benchmark* b) {
    b->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(bridgeWalkers)->Apply(walkerCounts);
BENCHMARK(rawWalkers)->Apply(walkerCounts);
BENCHMARK(rawWalkersAwake)->Apply(walkerCounts);
BENCHMARK(bridgeWalkersWithHitboxes)->Apply(walkerCounts);
BENCHMARK(rawWalkersWithHitboxes)->Apply(walkerCounts);

} // namespace

// The only benchmark source so far; the target links no benchmark_main of its own.
BENCHMARK_MAIN();
