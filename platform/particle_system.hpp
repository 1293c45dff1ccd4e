#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/random.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"

#include <vector>

namespace sky {

// Bursts of short-lived particles for hits, dust and pickups. Particles are let go in world
// space where the object stands when Play is called, then fly on their own under gravity on
// scaled game time, fading from the start to the end colour and size over their life.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.0f;
        float lifetime = 0.0f;
    };

    int burstCount = 12;
    float lifetimeMin = 0.3f; // seconds
    float lifetimeMax = 0.6f;
    float startSpeedMin = 2.0f; // world units per second
    float startSpeedMax = 4.0f;
    Vec2 direction{0.0f, 1.0f};
    float spreadDegrees = 360.0f; // the whole cone, centred on direction
    Vec2 gravity{0.0f, 0.0f};     // world units per second squared
    Color startColor = Color::white();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float startSize = 0.25f; // world units, the longer side of the picture
    float endSize = 0.0f;
    Sprite sprite; // an invalid sprite draws a square of the particle's colour
    int sortingOrder = 0;
    bool playOnAwake = false;

    // Lets go of one burst; playing again adds another to the particles still alive.
    void Play();
    // Removes every live particle at once.
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One draw per live particle; nothing while the system is not active and enabled.
    void collectDraws(std::vector<WorldDraw>& out, const Sprite& whitePixel) const;

    void awake() override;
    void update() override;

private:
    // Its own generator, so effects do not shift the game's shared random sequence.
    Random random_;
    std::vector<Particle> particles_;
};

} // namespace sky
