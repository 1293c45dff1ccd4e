#include "enemies/enemy_health.hpp"

#include "level/camera_shake.hpp"
#include "level/drop_script.hpp"
#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/preferences.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "progress/saved_settings.hpp"

#include <exception>

namespace sky {
namespace {

constexpr float kShakeDuration = 0.1f;
constexpr float kShakeMagnitude = 0.1f;
constexpr float kHitWindowDelay = 0.2f;
constexpr float kBarDepth = 1.0f;
// Far outside every level, so the dead enemy's colliders and behaviour touch nothing while its
// sound plays out.
constexpr Vec2 kGraveyard{-200.0f, -200.0f};
constexpr float kRemovalDelay = 3.0f;
constexpr float kParticlesLifetime = 5.0f;
constexpr const char* kPlayTrigger = "Play";

} // namespace

void EnemyHealth::start() {
    currentHp = Hp;
    if (healthBar) {
        maxLength = healthBar->transform().localScale().x;
    }
    sprite = getComponent<SpriteRenderer>();
    if (Camera* camera = Camera::main(world())) {
        shake = camera->getComponent<CameraShake>();
    }
    audioPlayer = getComponent<AudioSource>();
}

void EnemyHealth::Damage(int damage) {
    // A dead enemy waits off-level for its removal; a second death would count it twice.
    if (!takeDM || currentHp <= 0) {
        return;
    }
    takeDM = false;
    if (shake) {
        startRoutine(shake->Shake(kShakeDuration, kShakeMagnitude));
    }
    currentHp -= damage;
    if (healthBar) {
        Transform& bar = healthBar->transform();
        // The share of points left, unclamped: a killing hit takes the bar to zero or below.
        const float length = maxLength * (static_cast<float>(currentHp) / static_cast<float>(Hp));
        bar.setLocalScale({length, bar.localScale().y, kBarDepth});
    }
    world().events().emit("enemy_hurt", {{"index", index}, {"hp", currentHp}});
    if (currentHp <= 0) {
        die();
    } else {
        hitFeedback();
    }
    startRoutine(takeDMdelay());
}

void EnemyHealth::die() {
    Preferences& prefs = world().prefs();
    progress::meetEnemy(prefs, index);
    if (auto* drop = getComponent<DropScript>()) {
        try {
            drop->Drop();
        } catch (const std::exception&) {
            // Loot is a bonus: a broken drop must not leave an enemy that cannot die.
        }
    }
    hitFeedback();
    transform().setPosition(kGraveyard);
    progress::addToCounter(prefs, progress::kKilledEnemies);
    world().events().emit("enemy_killed", {{"index", index}});
    world().destroy(gameObject(), kRemovalDelay);
}

void EnemyHealth::hitFeedback() {
    playGatedCue(audioPlayer, hitSound);
    HitAnimation();
}

void EnemyHealth::HitAnimation() {
    if (hitParticles) {
        GameObject& particles = world().instantiate(*hitParticles, transform().position());
        if (auto* animator = particles.getComponent<Animator>()) {
            animator->SetTrigger(kPlayTrigger);
        }
        world().destroy(particles, kParticlesLifetime);
    }
    // The white flash can be switched off for players whom it troubles.
    if (sprite && progress::hitFlashOn(world().prefs())) {
        sprite->material = hitMaterial;
    }
    startRoutine(hitDelay());
}

Routine EnemyHealth::hitDelay() {
    co_await WaitSeconds{animationLength};
    if (sprite) {
        sprite->material = spriteMaterial;
    }
}

Routine EnemyHealth::takeDMdelay() {
    co_await WaitSeconds{kHitWindowDelay};
    takeDM = true;
}

} // namespace sky
