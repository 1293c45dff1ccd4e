/*
 * Checks particle effects by stepping a test world frame by frame and comparing the live particles
 * with values worked out by hand. The usual path is to set an emitter's fields, call Play, advance
 * 1/60 second frames, then read the particle list or the draws made from it. Fields have to be set
 * before Play, because the burst is already in the list when Play returns. The tests about
 * randomness build their own worlds from chosen seeds instead of using the fixture's world.
 */
#include "platform/particle_system.hpp"
#include "support/world_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

using test::WorldTest;

constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;

class ParticleTest : public WorldTest {
protected:
    // Each call makes a new object, so a loop over cases gets a fresh emitter while those of
    // earlier cases stay in the world. The position is set before the component is added.
    ParticleSystem& system(Vec2 at = {}) {
        GameObject& o = world.createObject("sparks");
        o.transform().setPosition(at);
        return o.addComponent<ParticleSystem>();
    }
};

TEST_F(ParticleTest, PlayLetsGoOfABurstAndPlayingAgainAddsOne) {
    ParticleSystem& p = system();
    p.burstCount = 7;
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    EXPECT_EQ(p.particles().size(), 7u);
    frames(3);
    p.Play();
    EXPECT_EQ(p.particles().size(), 14u);
    EXPECT_TRUE(p.isPlaying());
    p.Stop();
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, EveryParticleIsGoneOnceTheLongestLifetimeHasPassed) {
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.1f, 0.5f}}) {
        ParticleSystem& p = system();
        p.burstCount = 50;
        p.lifetimeMin = c.min;
        p.lifetimeMax = c.max;
        p.Play();
        // A lifetime of 0.5 seconds at 60 frames a second ends on frame 30: after 29 frames equal
        // lifetimes must leave all 50 alive, and after 30 none. Rounding keeps a product just
        // under 30 from being cut to 29.
        const int lastFrame = static_cast<int>(std::round(c.max * 60.0f));
        frames(lastFrame - 1);
        if (c.min == c.max) {
            EXPECT_EQ(p.particles().size(), 50u) << "all live to the end";
        }
        frames(1);
        EXPECT_TRUE(p.particles().empty()) << c.min << ".." << c.max;
        EXPECT_FALSE(p.isPlaying());
    }
}

TEST_F(ParticleTest, ParticlesFlyAtTheirSpeedUnderGravity) {
    struct Case {
        Vec2 direction;
        Vec2 gravity;
        Vec2 velocity;
    };
    const Vec2 start{2.0f, 3.0f};
    // The second direction has length 2, yet the expected speed is still 4: direction gives the
    // heading, and the start speed alone gives the length.
    for (const Case c : {Case{{1, 0}, {0, -10}, {4, 0}}, Case{{0, 2}, {0, 0}, {0, 4}},
                         Case{{-1, 0}, {3, -2}, {-4, 0}}}) {
        ParticleSystem& p = system(start);
        p.burstCount = 3;
        p.spreadDegrees = 0.0f;
        p.startSpeedMin = p.startSpeedMax = 4.0f;
        // Five seconds outlast the 60 frames below. If the particles died earlier, the inner loop
        // would have nothing to compare and would pass.
        p.lifetimeMin = p.lifetimeMax = 5.0f;
        p.direction = c.direction;
        p.gravity = c.gravity;
        p.Play();
        for (int n = 1; n <= 60; ++n) {
            frames(1);
            const float t = static_cast<float>(n) / 60.0f;
            // The exact parabola: after 60 frames t is 1, so the first case expects (2 + 4, 3 - 5)
            // = (6, -2). Plain Euler steps of 1/60 would be off by about 0.08 there, far beyond
            // the tolerance.
            const Vec2 expected = start + c.velocity * t + c.gravity * (0.5f * t * t);
            for (const ParticleSystem::Particle& particle : p.particles()) {
                ASSERT_NEAR(particle.position.x, expected.x, 1e-3f) << n;
                ASSERT_NEAR(particle.position.y, expected.y, 1e-3f) << n;
            }
        }
    }
}

TEST_F(ParticleTest, StartValuesStayWithinTheirRangesAndUseTheWholeSpread) {
    ParticleSystem& p = system({5.0f, -1.0f});
    p.burstCount = 200;
    p.direction = {0.0f, 1.0f};
    p.spreadDegrees = 90.0f;
    p.startSpeedMin = 1.0f;
    p.startSpeedMax = 3.0f;
    p.lifetimeMin = 0.2f;
    p.lifetimeMax = 0.4f;
    p.Play();
    float lowest = 180.0f;
    float highest = -180.0f;
    for (const ParticleSystem::Particle& particle : p.particles()) {
        EXPECT_EQ(particle.position, (Vec2{5.0f, -1.0f}));
        const float speed = particle.velocity.length();
        EXPECT_GE(speed, 1.0f - 1e-4f);
        EXPECT_LE(speed, 3.0f + 1e-4f);
        EXPECT_GE(particle.lifetime, 0.2f);
        EXPECT_LE(particle.lifetime, 0.4f);
        const float fromUp =
            std::atan2(particle.velocity.y, particle.velocity.x) * kRadiansToDegrees - 90.0f;
        lowest = std::min(lowest, fromUp);
        highest = std::max(highest, fromUp);
    }
    EXPECT_GE(lowest, -45.0f - 1e-3f);
    EXPECT_LE(highest, 45.0f + 1e-3f);
    // The limits above would also hold if all particles flew straight up, so the 200 angles must
    // cover more than 80 of the 90 degrees as well.
    EXPECT_GT(highest - lowest, 80.0f);
}

TEST_F(ParticleTest, EffectsLeaveTheWorldsRandomSequenceAloneAfterAwake) {
    constexpr std::uint64_t kSeed = 42;
    World playing({}, kSeed);
    World quiet({}, kSeed);
    auto& sparks = playing.createObject("sparks").addComponent<ParticleSystem>();
    // The quiet world gets the same component, so whatever is drawn from the world's sequence at
    // start-up is drawn in both. Any later draw made by Play would shift one sequence and show in
    // the comparison below.
    quiet.createObject("sparks").addComponent<ParticleSystem>();
    for (int i = 0; i < 10; ++i) {
        sparks.Play();
        playing.frame(GameTime::kFixedDeltaTime);
        quiet.frame(GameTime::kFixedDeltaTime);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(playing.random().value(), quiet.random().value()) << i;
    }
}

TEST_F(ParticleTest, BurstsRepeatWithTheWorldSeedAndDifferBetweenSystems) {
    const auto firstVelocity = [](World& w) {
        auto& p = w.createObject("sparks").addComponent<ParticleSystem>();
        p.Play();
        return p.particles().front().velocity;
    };
    World a({}, 7);
    World b({}, 7);
    const Vec2 fromA = firstVelocity(a);
    EXPECT_EQ(fromA, firstVelocity(b));
    EXPECT_NE(firstVelocity(a), fromA);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesParticles) {
    ParticleSystem& p = system();
    p.lifetimeMin = p.lifetimeMax = 0.5f;
    p.Play();
    frames(3);
    // A copy, because the live list is compared with it later. Sixty frames are twice the
    // lifetime, so particles that still aged would be gone.
    const std::vector<ParticleSystem::Particle> before = p.particles();
    world.setTimeScale(0.0f);
    frames(60);
    ASSERT_EQ(p.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p.particles()[i].position, before[i].position);
        EXPECT_EQ(p.particles()[i].age, before[i].age);
    }
}

TEST_F(ParticleTest, DrawsFadeColourAndSizeOverEachParticlesLife) {
    ParticleSystem& p = system();
    p.burstCount = 5;
    p.lifetimeMin = p.lifetimeMax = 1.0f;
    p.startSize = 0.5f;
    p.endSize = 0.1f;
    p.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    p.endColor = {0.0f, 0.0f, 1.0f, 0.0f};
    p.sortingOrder = 40;
    p.Play();
    // Frame 30 is halfway through a one second life, so the draws should show middle values: size
    // (0.5 + 0.1) / 2 = 0.3, and red, blue and alpha at 0.5.
    frames(30);

    Sprite whitePixel;
    whitePixel.texture = {1};
    whitePixel.w = whitePixel.h = 1;
    whitePixel.pixelsPerUnit = 1.0f;
    std::vector<WorldDraw> draws;
    p.collectDraws(draws, whitePixel);
    ASSERT_EQ(draws.size(), 5u);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const WorldDraw& d = draws[i];
        EXPECT_EQ(d.sprite.texture, whitePixel.texture);
        EXPECT_EQ(d.position, p.particles()[i].position);
        EXPECT_NEAR(d.scale.x, 0.3f, 1e-3f);
        EXPECT_NEAR(d.scale.y, 0.3f, 1e-3f);
        EXPECT_NEAR(d.color.r, 0.5f, 1e-3f);
        EXPECT_NEAR(d.color.b, 0.5f, 1e-3f);
        EXPECT_NEAR(d.color.a, 0.5f, 1e-3f);
        EXPECT_EQ(d.sortingOrder, 40);
    }

    // A 32x16 pixel picture at 16 pixels a unit is 2 units long: 0.3 units is 0.15 of it.
    p.sprite.texture = {9};
    p.sprite.w = 32;
    p.sprite.h = 16;
    draws.clear();
    p.collectDraws(draws, whitePixel);
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(draws[0].sprite.texture, p.sprite.texture);
    EXPECT_NEAR(draws[0].scale.x, 0.15f, 1e-3f);

    p.setEnabled(false);
    draws.clear();
    p.collectDraws(draws, whitePixel);
    EXPECT_TRUE(draws.empty());
}

TEST_F(ParticleTest, PlayOnAwakeStartsASpawnedEffect) {
    const TemplateRef puff = makeTemplate("puff", [](GameObject& o) {
        auto& p = o.addComponent<ParticleSystem>();
        p.burstCount = 4;
        p.playOnAwake = true;
    });
    GameObject& spawned = world.instantiate(*puff, {3.0f, 4.0f});
    const ParticleSystem& p = *spawned.getComponent<ParticleSystem>();
    ASSERT_EQ(p.particles().size(), 4u);
    EXPECT_EQ(p.particles()[0].position, (Vec2{3.0f, 4.0f}));
}

} // namespace
} // namespace sky
