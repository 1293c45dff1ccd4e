/*
 * Runs a walking enemy frame by frame: it casts its rays, turns if they call for it, attacks or
 * walks, then updates the sprite. The rays leave their results in onPlayer, onGround and onWall
 * for the later steps, so RaycastManager has to come first. An attack goes on in two routines that
 * outlast the frame, with readyToAttack keeping a second one from starting too soon.
 */
#include "enemies/enemy_movement.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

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
    player = enemy_kit::findPlayer(world());
    pickRandomDirection();
    readyToAttack = true;
}

void EnemyMovement::update() {
    if (!player.object || !rb) {
        return;
    }
    if (!enemy_kit::withinActivityRadius(transform().position(),
                                         player.object->transform().position())) {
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

void EnemyMovement::debugShapes(DebugShapes& shapes) const {
    describeGround(shapes, attackCircle(), {RCPlength, RCDlength, RCSlength});
}

enemy_kit::AttackCircle EnemyMovement::attackCircle() const {
    return {enemy_kit::attackPoint(transform().position(), attackOffset, direction), attackRange,
            playerLayer};
}

void EnemyMovement::RaycastManager() {
    onPlayer = castPlayerRay(RCPlength, playerLayer);
    // onGround and onWall keep their last values here, so MovementManager may still flip the
    // direction; EnemyAttack then sets it again before the sprite is updated.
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
    // The vertical speed is passed through, so walking does not cancel a fall.
    rb->setVelocity({EnemySpeed * static_cast<float>(direction), rb->velocity().y});
}

void EnemyMovement::EnemyAttack() {
    faceToward(player.object->transform().position().x);
    if (readyToAttack) {
        // Both routines run side by side. With the default settings the strike lands 0.4 + 0.25 =
        // 0.65 seconds after the start, and readyToAttack returns at 1.4.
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

// Once begun, an attack runs through to its strike even if the player has left the ray.
Routine EnemyMovement::damageDelay() {
    co_await WaitSeconds{kWindUp};
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    co_await WaitSeconds{damageDelay_};
    // Where the enemy stands and faces now, not where it did when the attack began.
    enemy_kit::strike(gameObject(), attackCircle(), player.health);
}

Routine EnemyMovement::AttackDelay() {
    co_await WaitSeconds{attackDelay};
    readyToAttack = true;
}

} // namespace sky
