/*
 * Simulates and draws bursts of independent particles. Play samples a heading, speed and lifetime
 * for each new particle and stores it in particles_; update ages, moves and drops them in place;
 * collectDraws turns those left into sprite draws and changes nothing. The random numbers come
 * from a private generator seeded in awake, so awake has to run before the first Play for a burst
 * to depend on the shared seed.
 */
#include "platform/particle_system.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace

void ParticleSystem::awake() {
    // One draw from the shared generator, here and never again, keeps replays reproducible.
    random_.setSeed(
        static_cast<std::uint64_t>(world().random().range(0, std::numeric_limits<int>::max())));
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    const Vec2 origin = transform().position();
    const float centre = std::atan2(direction.y, direction.x);
    const float halfSpread = spreadDegrees * 0.5f * kDegreesToRadians;
    for (int i = 0; i < burstCount; ++i) {
        // With the default direction (0, 1) and 360 degrees, centre is about 1.571 and halfSpread
        // about 3.142, so headings run from -1.571 to 4.712 radians, one full turn.
        const float angle = centre + random_.range(-halfSpread, halfSpread);
        const float speed = random_.range(startSpeedMin, startSpeedMax);
        Particle p;
        p.position = origin;
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.lifetime = random_.range(lifetimeMin, lifetimeMax);
        particles_.push_back(p);
    }
}

void ParticleSystem::Stop() {
    particles_.clear();
}

void ParticleSystem::update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0.0f) {
        return;
    }
    // Summed float frame times drift; a particle this close to its end has lived it.
    constexpr float kLifeEpsilon = 1e-4f;
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age + kLifeEpsilon >= p.lifetime) {
            return true;
        }
        // Exact for a constant pull, whatever the frame rate.
        p.position += p.velocity * dt + gravity * (0.5f * dt * dt);
        // Changed after the position, whose formula needs the speed from the start of the frame;
        // swapped, the pull would add 1.5 instead of 0.5 times gravity * dt * dt.
        p.velocity += gravity * dt;
        return false;
    });
}

void ParticleSystem::collectDraws(std::vector<WorldDraw>& out, const Sprite& whitePixel) const {
    if (!isActiveAndEnabled()) {
        return;
    }
    const Sprite& picture = sprite.valid() ? sprite : whitePixel;
    const Vec2 pictureSize = picture.worldSize();
    const float longerSide = std::max(pictureSize.x, pictureSize.y);
    for (const Particle& p : particles_) {
        const float life = p.lifetime > 0.0f ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
        const float size = lerp(startSize, endSize, life);
        // A 2 by 1 picture at size 0.25 gets scale 0.125 and appears 0.25 by 0.125.
        const float scale = longerSide > 0.0f ? size / longerSide : 0.0f;
        WorldDraw d;
        d.sprite = picture;
        d.position = p.position;
        d.scale = {scale, scale};
        d.color = lerp(startColor, endColor, life);
        d.sortingOrder = sortingOrder;
        out.push_back(d);
    }
}

} // namespace sky
