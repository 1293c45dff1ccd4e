#include "enemies/enemy_movement.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr float kWindUp = 0.4f;
constexpr const char* kAttackTrigger = "Attack";
constexpr Vec2 kStill{0.0f, 0.0f};

} // namespace

void EnemyMovement::start() {
    rb = getComponent<Rigidbody2D>();
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    player = world().findWithTag(tags::kPlayer);
    if (player) {
        playerHealth = player->getComponent<PlayerHealth>();
    }
    pickRandomDirection();
    readyToAttack = true;
}

void EnemyMovement::update() {
    if (!player || !rb) {
        return;
    }
    if (!withinActivityRadius(player->transform().position())) {
        rb->setVelocity(kStill);
        return;
    }
    RaycastManager();
    MovementManager();
    if (onPlayer) {
        EnemyAttack();
    } else {
        EnemyWalk();
    }
    AnimationManager();
}

void EnemyMovement::RaycastManager() {
    onPlayer = castPlayerRay(RCPlength, playerLayer);
    if (onPlayer) {
        standStill(*rb);
        return;
    }
    onGround = castDownRay(RCDlength, ground);
    onWall = castSideRay(RCSlength, ground);
}

void EnemyMovement::MovementManager() {
    if (!onGround || onWall) {
        ChangeDirection();
    }
}

void EnemyMovement::EnemyWalk() {
    walkOn(*rb);
    rb->setVelocity({EnemySpeed * static_cast<float>(direction), rb->velocity().y});
}

void EnemyMovement::EnemyAttack() {
    faceToward(player->transform().position().x);
    if (readyToAttack) {
        startRoutine(damageDelay());
        readyToAttack = false;
        startRoutine(AttackDelay());
    }
}

void EnemyMovement::AnimationManager() {
    if (sprite) {
        showDirection(*sprite);
    }
}

Routine EnemyMovement::damageDelay() {
    co_await WaitSeconds{kWindUp};
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    co_await WaitSeconds{damageDelay_};
    // Where the enemy stands and faces now, not where it did when the attack began.
    strike(attackOffset, attackRange, playerLayer, playerHealth);
}

Routine EnemyMovement::AttackDelay() {
    co_await WaitSeconds{attackDelay};
    readyToAttack = true;
}

} // namespace sky
