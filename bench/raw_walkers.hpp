/*
 * Defines the walkers level twice over: as constants and small formulas that any implementation
 * can build from, and as RawLevel, which builds it on Box2D. A level sets every walker's velocity,
 * steps its world and counts the step, and that count alone decides when walkers turn. stepLevel
 * drives any type with a step() method, and walkerCounts gives the benchmarks their sizes.
 */
#pragma once

#include "platform/math.hpp"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cstdint>
#include <vector>

// The walkers level every benchmark measures against: tiles of floor and walkers that set their
// velocity each step, built and stepped on Box2D directly.

namespace sky::bench {

inline constexpr float kStep = 1.0f / 60.0f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr sky::Vec2 kGravity{0.0f, -9.81f};
inline constexpr sky::Vec2 kWalkerSize{0.8f, 1.0f};
inline constexpr float kWalkerSpacing = 2.0f;
inline constexpr float kWalkerSpeed = 3.0f;
inline constexpr int kTurnSteps = 60;   // each walker turns round once a second
inline constexpr int kWarmupSteps = 30; // lets the walkers settle on the floor first
inline constexpr int kSpareTiles = 20;  // floor beyond the last walker
inline constexpr float kHitboxRadius = 0.6f;
inline constexpr int kGroundLayer = 0;
inline constexpr int kWalkerLayer = 1;
inline constexpr int kHitboxLayer = 2;
// Box2D filters by bit masks, so each layer number becomes one bit: layer 2 gives 1 << 2 = 4.
inline constexpr std::uint16_t kGroundBits = 1u << kGroundLayer;
inline constexpr std::uint16_t kWalkerBits = 1u << kWalkerLayer;
inline constexpr std::uint16_t kHitboxBits = 1u << kHitboxLayer;

// 50 walkers two units apart need 100 tiles, and the spare 20 make 120.
inline int tileCount(int walkers) {
    return static_cast<int>(walkers * kWalkerSpacing) + kSpareTiles;
}
inline float walkerX(int i) {
    return static_cast<float>(i) * kWalkerSpacing + 0.5f;
}
// Half the walkers start left, half right, and all turn at the same steps.
inline float walkerSpeed(int step, int i) {
    // Integer division holds the sign for 60 steps: walker 0 goes right in steps 0 to 59 and left
    // from step 60, covering about 3 units each way. Walker 1 starts left from x = 2.5 and turns
    // near -0.5, still partly over the first tile.
    return ((step / kTurnSteps + i) % 2 == 0) ? kWalkerSpeed : -kWalkerSpeed;
}

class RawLevel {
public:
    RawLevel(int walkers, bool hitboxes, bool allowSleep) : world_({kGravity.x, kGravity.y}) {
        world_.SetAllowSleeping(allowSleep);
        b2BodyDef tile;
        b2PolygonShape tileShape;
        // SetAsBox takes half sizes, so a tile is 1 by 1, and centred at y = -0.5 its top lies at
        // y = 0. Walkers, 1 high and centred at 0.5, start right on it.
        tileShape.SetAsBox(0.5f, 0.5f);
        b2FixtureDef tileFixture;
        tileFixture.shape = &tileShape;
        tileFixture.friction = 0.0f;
        tileFixture.filter.categoryBits = kGroundBits;
        for (int k = 0; k < tileCount(walkers); ++k) {
            tile.position.Set(static_cast<float>(k), -0.5f);
            // Box2D copies the definitions and clones the shape, so the same locals serve for
            // every tile and later for every walker.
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
        // Two fixtures meet only if each one's mask holds the other's category. Clearing its own
        // bit makes walkers pass through each other but keeps floor and hitboxes.
        body.filter.maskBits = static_cast<std::uint16_t>(~kWalkerBits);
        b2CircleShape circle;
        circle.m_radius = kHitboxRadius;
        b2FixtureDef hitbox;
        hitbox.shape = &circle;
        hitbox.isSensor = true;
        hitbox.density = 0.0f;
        hitbox.filter.categoryBits = kHitboxBits;
        // Fixtures of one body never collide in Box2D, so a hitbox senses only other walkers.
        // Walkers 0 and 1 start 2 apart and close in; they touch at 0.6 + 0.4 = 1.0.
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
            // The speed is never zero, and setting a nonzero velocity wakes a body, so walkers
            // stay awake even where sleeping is allowed.
            b->SetLinearVelocity(
                {walkerSpeed(steps_, static_cast<int>(i)), b->GetLinearVelocity().y});
        }
        world_.Step(kStep, kVelocityIterations, kPositionIterations);
        ++steps_;
    }

private:
    b2World world_;
    // The world owns the bodies; these pointers are valid as long as `world_` lives.
    std::vector<b2Body*> walkers_;
    int steps_ = 0;
};

// The level must be built before the call, as the loop times all that runs inside it. The counter
// reports the benchmark's first argument, so that argument must be the number of walkers.
template <class Level> void stepLevel(benchmark::State& state, Level& level) {
    for (auto _ : state) {
        level.step();
    }
    state.counters["walkers"] = static_cast<double>(state.range(0));
}

inline void walkerCounts(benchmark::internal::Benchmark* b) {
    b->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
}

} // namespace sky::bench
