/*
 * Flies a pooled shot level until it touches something or outlives its life, then has its turret's
 * explode play the burst and put it away. The stop flag lets only the first of these endings count
 * until restart clears it. Damage comes before the burst, because explode reports the contact flag
 * and hit count.
 */
#include "enemies/projectile_script.hpp"

#include "enemies/enemy_kit.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_scene.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"

namespace sky {

void ProjectileScript::start() {
    rb = getComponent<Rigidbody2D>();
    sprite = getComponent<SpriteRenderer>();
    if (sprite) {
        const bool right = direction == 1.0f;
        // With reverseRotation false, direction -1 makes both sides false, hence equal, and the
        // sprite is flipped.
        sprite->flipX = right == reverseRotation;
    }
    stop = false;
}

void ProjectileScript::restart() {
    timer = 0.0f;
    stop = false;
    contact_ = false;
    hits_ = 0;
}

void ProjectileScript::update() {
    if (!stop) {
        timer += world().time().deltaTime;
        // At speed 7 and life 3 a shot covers about 21 units before this ends it.
        if (timer > life) {
            impact();
            stop = true;
        }
    }
    if (rb) {
        rb->setVelocity({speed * direction, 0.0f});
    }
}

void ProjectileScript::onTriggerEnter(Collider2D&) {
    if (stop) {
        return;
    }
    contact_ = true;
    AttackHit();
    impact();
    stop = true;
}

void ProjectileScript::AttackHit() {
    for (Collider2D* found :
         world().physics().overlapCircleAll(transform().position(), attackRange, playerLayer)) {
        // Colliders without PlayerHealth are passed over and leave the hit count alone.
        if (auto* health = found->gameObject().getComponent<PlayerHealth>()) {
            health->Damage();
            ++hits_;
        }
    }
}

void ProjectileScript::impact() {
    // Without a turret nothing bursts and the projectile stays active.
    if (enemy) {
        if (auto* turret = enemy->getComponent<RangedEnemyMovement>()) {
            turret->explode(gameObject());
        }
    }
}

// Only while it flies: a put-away projectile is inactive and is not asked.
void ProjectileScript::debugShapes(DebugShapes& shapes) const {
    shapes.circle(transform().position(), attackRange, enemy_kit::kAttackColour);
}

} // namespace sky
