#include "level/camera_shake.hpp"

#include "platform/world.hpp"
#include "progress/saved_settings.hpp"

namespace sky {
namespace {

// Summed frame times drift; a shake ends on the frame its duration was meant to.
constexpr float kElapsedEpsilon = 1e-5f;
constexpr float kReach = 1.0f; // each axis is displaced by up to this share of the magnitude

} // namespace

Routine CameraShake::Shake(float duration, float magnitude) {
    return shakeCamera(world(), gameObject().id(), duration, magnitude);
}

Routine CameraShake::shakeCamera(World& world, GameObject::Id camera, float duration,
                                 float magnitude) {
    GameObject* target = world.object(camera);
    // Switched off for players whom the shaking troubles; the hit still counts in full. A world
    // without a store shakes, as a fresh install does.
    const bool switchedOff = world.hasPrefs() && !progress::cameraShakeOn(world.prefs());
    if (!target || switchedOff) {
        co_return;
    }
    const Vec2 rest = target->transform().position();
    float elapsed = 0.0f;
    while (elapsed + kElapsedEpsilon < duration) {
        const float x = world.random().range(-kReach, kReach);
        const float y = world.random().range(-kReach, kReach);
        target->transform().setPosition({rest.x + x * magnitude, rest.y + y * magnitude});
        elapsed += world.time().deltaTime;
        co_await NextFrame{};
        target = world.object(camera);
        if (!target) {
            co_return;
        }
    }
    target->transform().setPosition(rest);
}

} // namespace sky
