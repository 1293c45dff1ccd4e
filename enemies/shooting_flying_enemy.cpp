#include "enemies/shooting_flying_enemy.hpp"

#include "enemies/enemy_kit.hpp"
#include "enemies/flying_enemy_projectile.hpp"
#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"

#include <nlohmann/json.hpp>

namespace sky {
namespace {

constexpr const char* kAttackTrigger = "Attack";
// Where it hovers, from the player's feet: a little behind and high enough to drop on the head.
constexpr Vec2 kHoverOffset{0.15f, 2.5f};

// A step of at most maxStep from `from` toward `to`, landing on it when it is that near.
Vec2 moveTowards(Vec2 from, Vec2 to, float maxStep) {
    const Vec2 way = to - from;
    const float length = way.length();
    if (length <= maxStep || length == 0.0f) {
        return to;
    }
    return from + way * (maxStep / length);
}

} // namespace

void ShootingFlyingEnemy::start() {
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    audioPlayer = getComponent<AudioSource>();
    playerPos = enemy_kit::findPlayer(world()).object;
    player = world().findComponentWithTag<PlayerMovement>(tags::kPlayer);
    currentDistance = mainDistance;
    startRoutine(attackCounter());
}

void ShootingFlyingEnemy::update() {
    if (!playerPos || !enemy_kit::withinActivityRadius(transform().position(), playerAt())) {
        return;
    }
    if (sprite) {
        sprite->flipX = transform().position().x > playerAt().x;
    }
    if (player && player->onPortal) {
        return;
    }
    if (followPlayer) {
        follow();
    } else {
        detect();
    }
    // Also on the frame it notices the player: the first bomb comes with the first look.
    if (readyToAttack && followPlayer) {
        attack();
    }
}

void ShootingFlyingEnemy::follow() {
    const Vec2 hover = playerAt() + kHoverOffset;
    transform().setPosition(
        moveTowards(transform().position(), hover, speed * world().time().deltaTime));
}

void ShootingFlyingEnemy::detect() {
    if (distanceToPlayer() < currentDistance) {
        followPlayer = true;
    }
}

void ShootingFlyingEnemy::attack() {
    readyToAttack = false;
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    enemy_kit::reportAttack(gameObject(), nlohmann::json::object());
    playGatedCue(audioPlayer, dropSound);
    if (projectile) {
        GameObject& bomb = world().instantiate(*projectile, transform().position());
        // Before the bomb's own start, which turns it toward this point.
        if (auto* flight = bomb.getComponent<FlyingEnemyProjectile>()) {
            flight->targetPosition = playerAt();
        }
    }
    startRoutine(attackCounter());
}

Routine ShootingFlyingEnemy::attackCounter() {
    co_await WaitSeconds{attackDelay};
    readyToAttack = true;
}

void ShootingFlyingEnemy::debugShapes(DebugShapes& shapes) const {
    const Vec2 at = transform().position();
    shapes.circle(at, enemy_kit::kActivityRadius, enemy_kit::kActivityColour);
    shapes.circle(at, currentDistance, enemy_kit::kRayColour);
}

Vec2 ShootingFlyingEnemy::playerAt() const {
    return playerPos->transform().position();
}

float ShootingFlyingEnemy::distanceToPlayer() const {
    return (playerAt() - transform().position()).length();
}

} // namespace sky
