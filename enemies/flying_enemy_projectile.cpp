#include "enemies/flying_enemy_projectile.hpp"

#include "enemies/enemy_kit.hpp"
#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_scene.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"

#include <cmath>

namespace sky {
namespace {

constexpr const char* kExplodeTrigger = "Explode";
// It flies on this long after the first blast, then stands while the burst plays out.
constexpr float kStopDelay = 0.15f;
// From the first blast to its removal, whatever blasts follow.
constexpr float kRemoveDelay = 0.3f;

} // namespace

void FlyingEnemyProjectile::start() {
    // Its up axis turns to the target; a target on the bomb itself leaves it pointing up.
    const Vec2 way = targetPosition - transform().position();
    const float degrees = std::atan2(-way.x, way.y) / kRadiansPerDegree;
    transform().setEulerAngles({0.0f, 0.0f, degrees});
    if (projectile) {
        anim = projectile->getComponent<Animator>();
    }
    audioPlayer = getComponent<AudioSource>();
}

void FlyingEnemyProjectile::update() {
    const float dt = world().time().deltaTime;
    // A paused frame is no moment of flight: a bomb past its life would burst again every frame
    // the game stands still.
    if (stop || dt <= 0.0f) {
        return;
    }
    transform().setPosition(transform().position() + up() * (speed * dt));
    timer += dt;
    if (timer > life) {
        Explode();
    }
}

void FlyingEnemyProjectile::onTriggerEnter(Collider2D&) {
    Explode();
}

void FlyingEnemyProjectile::Explode() {
    startRoutine(explodeDelay());
    if (anim) {
        anim->SetTrigger(kExplodeTrigger);
    }
    const Vec2 at = transform().position();
    int hurt = 0;
    for (Collider2D* found : world().physics().overlapCircleAll(at, attackRange, playerLayer)) {
        if (auto* health = found->gameObject().getComponent<PlayerHealth>()) {
            health->Damage();
            ++hurt;
        }
    }
    world().events().emit("bomb_exploded",
                          {{"x", at.x}, {"y", at.y}, {"hit", hurt > 0}, {"first", !exploded}});
    // One bang to the ear, however many blasts the bomb's last moments make.
    if (!exploded) {
        playGatedCue(audioPlayer, blastSound);
    }
    exploded = true;
    // The removal the first blast asks for comes first.
    world().destroy(gameObject(), kRemoveDelay);
}

Routine FlyingEnemyProjectile::explodeDelay() {
    co_await WaitSeconds{kStopDelay};
    stop = true;
}

void FlyingEnemyProjectile::debugShapes(DebugShapes& shapes) const {
    shapes.circle(transform().position(), attackRange, enemy_kit::kAttackColour);
}

Vec2 FlyingEnemyProjectile::up() const {
    const float radians = transform().rotationDegrees() * kRadiansPerDegree;
    return {-std::sin(radians), std::cos(radians)};
}

} // namespace sky
