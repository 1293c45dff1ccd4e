#include "platform/box_collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"
#include "raw_walkers.hpp"

#include <benchmark/benchmark.h>

// The walkers level as the game builds it: scene objects with colliders, rigidbodies and a
// component that sets each walker's velocity every frame, run through whole frames of the
// world, against the same bodies stepped on Box2D directly in the same run.

namespace {

using namespace sky;
using namespace sky::bench;

class Walk : public Component {
public:
    int index = 0;
    void awake() override { body_ = getComponent<Rigidbody2D>(); }
    void update() override {
        const int frame = static_cast<int>(world().time().frameCount);
        body_->setVelocity({walkerSpeed(frame, index), body_->velocity().y});
    }

private:
    Rigidbody2D* body_ = nullptr;
};

class EngineLevel {
public:
    explicit EngineLevel(int walkers) {
        world_.physics().ignoreLayerCollision(kWalkerLayer, kWalkerLayer);
        World::BuildScope build(world_);
        for (int k = 0; k < tileCount(walkers); ++k) {
            GameObject& tile = world_.createObject("tile");
            tile.setLayer(kGroundLayer);
            tile.transform().setPosition({static_cast<float>(k), -0.5f});
            tile.addComponent<BoxCollider2D>();
        }
        RigidbodySettings settings;
        settings.constraints.freezeRotation = true;
        for (int i = 0; i < walkers; ++i) {
            GameObject& walker = world_.createObject("walker");
            walker.setLayer(kWalkerLayer);
            walker.transform().setPosition({walkerX(i), 0.5f});
            walker.addComponent<Rigidbody2D>(settings);
            walker.addComponent<BoxCollider2D>().size = kWalkerSize;
            walker.addComponent<Walk>().index = i;
        }
    }
    void warmUp() {
        for (int i = 0; i < kWarmupSteps; ++i) {
            step();
        }
    }
    void step() { world_.frame(GameTime::kFixedDeltaTime); }

private:
    World world_;
};

void engineWalkers(benchmark::State& state) {
    EngineLevel level(static_cast<int>(state.range(0)));
    level.warmUp();
    stepLevel(state, level);
}

void rawWalkersBaseline(benchmark::State& state) {
    RawLevel level(static_cast<int>(state.range(0)), false, true);
    stepLevel(state, level);
}

BENCHMARK(engineWalkers)->Apply(walkerCounts);
BENCHMARK(rawWalkersBaseline)->Apply(walkerCounts);

} // namespace
