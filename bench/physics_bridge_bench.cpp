/*
 * Times the same crowd of walkers on two implementations of one level, BridgeLevel here and
 * RawLevel on bare Box2D. Each benchmark function builds its level, warm-up included, before
 * handing it to stepLevel, so only the steps are timed. The level sizes, positions and speeds come
 * from the shared header, which keeps the pairs comparable.
 */
#include "platform/physics_world.hpp"
#include "raw_walkers.hpp"

#include <benchmark/benchmark.h>
#include <vector>

// The walkers level stepped through PhysicsWorld and through Box2D directly, to see what the
// bridge costs on top of the physics itself.

namespace {

using namespace sky::bench;

class BridgeLevel {
public:
    BridgeLevel(int walkers, bool hitboxes) : world_(kGravity) {
        // Walkers pass through one another, and hitboxes ignore the floor and other hitboxes. The
        // walker and hitbox pair is left alone, matching the filter masks in RawLevel.
        world_.setLayersCollide(kWalkerLayer, kWalkerLayer, false);
        world_.setLayersCollide(kHitboxLayer, kGroundLayer, false);
        world_.setLayersCollide(kHitboxLayer, kHitboxLayer, false);
        sky::BodySettings tile;
        tile.type = sky::BodyType::Static;
        sky::ShapeSettings tileShape;
        tileShape.layer = kGroundLayer;
        // One static body per tile: 50 walkers stand on 120 of them.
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
        // With no density the hitbox adds no mass, so walkers weigh the same with or without it.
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
        // Warm-up also advances `steps_`, so timing begins at step 30, halfway to the first turn.
        for (int i = 0; i < kWarmupSteps; ++i) {
            step();
        }
    }

    void step() {
        for (std::size_t i = 0; i < walkers_.size(); ++i) {
            const sky::BodyId id = walkers_[i];
            // Only the horizontal speed is replaced. Writing back the current y keeps what gravity
            // and the floor did to it.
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

void bridgeWalkers(benchmark::State& state) {
    BridgeLevel level(static_cast<int>(state.range(0)), false);
    stepLevel(state, level);
}

// Every walker carries a second, trigger shape, so this against bridgeWalkers gives the price of
// triggers through the bridge.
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

// The counterpart of bridgeWalkersWithHitboxes, with sleeping allowed as in rawWalkers.
void rawWalkersWithHitboxes(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), true, true);
    stepLevel(state, level);
}

BENCHMARK(bridgeWalkers)->Apply(walkerCounts);
BENCHMARK(rawWalkers)->Apply(walkerCounts);
BENCHMARK(rawWalkersAwake)->Apply(walkerCounts);
BENCHMARK(bridgeWalkersWithHitboxes)->Apply(walkerCounts);
BENCHMARK(rawWalkersWithHitboxes)->Apply(walkerCounts);

} // namespace
