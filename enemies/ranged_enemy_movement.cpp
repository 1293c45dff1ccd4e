#include "enemies/ranged_enemy_movement.hpp"

#include "enemies/enemy_kit.hpp"
#include "enemies/projectile_script.hpp"
#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/event_log.hpp"
#include "platform/game_object.hpp"
#include "platform/particle_system.hpp"
#include "platform/transform.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

namespace sky {
namespace {

constexpr const char* kAttackTrigger = "Attack";
// A burst may carry frames of its own besides its particles.
constexpr const char* kBurstTrigger = "Play";

int slotOf(const std::vector<GameObject*>& pool, const GameObject& object) {
    const auto found = std::find(pool.begin(), pool.end(), &object);
    return found == pool.end() ? -1 : static_cast<int>(std::distance(pool.begin(), found));
}

} // namespace

void RangedEnemyMovement::start() {
    player = world().findWithTag(tags::kPlayer);
    anim = getComponent<Animator>();
    BuildPool();
}

void RangedEnemyMovement::BuildPool() {
    const Vec2 at = transform().position();
    for (int slot = 0; slot < poolSize; ++slot) {
        GameObject& proj = world().instantiate(*Projectile, at);
        GameObject& burst = world().instantiate(*Explosion, at);
        proj.setActive(false);
        proj.transform().setParent(&transform());
        burst.transform().setParent(&transform());
        if (auto* script = proj.getComponent<ProjectileScript>()) {
            script->enemy = &gameObject();
        }
        projectilePool.push_back(&proj);
        explosionPool.push_back(&burst);
    }
}

void RangedEnemyMovement::update() {
    if (!player || (player->transform().position() - transform().position()).length() >= kRange) {
        return;
    }
    const float dt = world().time().deltaTime;
    timer += dt;
    if (timer > attackDelay) {
        if (anim) {
            anim->SetTrigger(kAttackTrigger);
        }
        timer = 0.0f;
        startTimer = true;
    } else if (!startTimer) {
        return;
    }
    secondTimer += dt;
    if (secondTimer <= projectileDelay) {
        return;
    }
    Release();
    secondTimer = 0.0f;
    startTimer = false;
}

// The slot whose turn it is goes, even if its projectile is still on its way.
void RangedEnemyMovement::Release() {
    GameObject& proj = *projectilePool[static_cast<std::size_t>(index)];
    proj.setActive(true);
    proj.transform().setPosition(transform().position());
    if (auto* script = proj.getComponent<ProjectileScript>()) {
        script->direction = direction;
        script->restart();
    }
    playGatedCue(proj.getComponent<AudioSource>(), shotSound);
    // The same line a striking enemy writes, with the slot that went.
    enemy_kit::reportAttack(gameObject(), {{"slot", index}});
    index = (index + 1) % static_cast<int>(projectilePool.size());
}

// The burst of the slot that fires next, not the projectile's own: a slot fired again while its
// projectile is still out takes its burst with it.
void RangedEnemyMovement::explode(GameObject& proj) {
    GameObject& burst = *explosionPool[static_cast<std::size_t>(index)];
    const Vec2 at = proj.transform().position();
    burst.transform().setPosition(at);
    if (auto* particles = burst.getComponent<ParticleSystem>()) {
        particles->Play();
    }
    if (auto* frames = burst.getComponent<Animator>()) {
        frames->SetTrigger(kBurstTrigger);
    }
    playGatedCue(burst.getComponent<AudioSource>(), burstSound);
    const auto* script = proj.getComponent<ProjectileScript>();
    world().events().emit("projectile_burst", {{"slot", index},
                                               {"projectile", slotOf(projectilePool, proj)},
                                               {"x", at.x},
                                               {"y", at.y},
                                               {"contact", script && script->burstOnContact()},
                                               {"hit", script ? script->hits() : 0}});
    proj.setActive(false);
}

// Its reach, the line its shots fly along to the end of it, and, at the spot each shot leaves
// from, how far round a burst the player is hurt.
void RangedEnemyMovement::debugShapes(DebugShapes& shapes) const {
    const Vec2 at = transform().position();
    shapes.circle(at, kRange, enemy_kit::kActivityColour);
    shapes.segment(at, at + Vec2{direction * kRange, 0.0f}, enemy_kit::kRayColour);
    if (!projectilePool.empty()) {
        if (const auto* shot = projectilePool.front()->getComponent<ProjectileScript>()) {
            shapes.circle(at, shot->attackRange, enemy_kit::kAttackColour);
        }
    }
}

} // namespace sky
