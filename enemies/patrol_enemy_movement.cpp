#include "enemies/patrol_enemy_movement.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

constexpr float kCooldown = 1.0f; // from the start of one attack until the next may start
constexpr const char* kAttackTrigger = "Attack";
constexpr const char* kIdleFlag = "Idle";
constexpr Vec2 kStill{0.0f, 0.0f};

} // namespace

void PatrolEnemyMovement::start() {
    rb = getComponent<Rigidbody2D>();
    anim = getComponent<Animator>();
    sprite = getComponent<SpriteRenderer>();
    player = enemy_kit::findPlayer(world());
    pickRandomDirection();
    readyToAttack = true;
}

void PatrolEnemyMovement::update() {
    if (!player.object || !rb) {
        return;
    }
    const Vec2 at = transform().position();
    const Vec2 playerAt = player.object->transform().position();
    if (!enemy_kit::withinActivityRadius(at, playerAt)) {
        rb->setVelocity(kStill);
        return;
    }
    RaycastManager();
    // The sprite shows the facing before any turn toward the player, which shows a frame later.
    AnimationManager();
    if (!onPlayer) {
        MovementManager();
        return;
    }
    facePlayer(playerAt.x);
    if ((playerAt - at).length() > attackDistance) {
        MovementManager();
        return;
    }
    if (readyToAttack) {
        if (anim) {
            anim->SetBool(kIdleFlag, true);
        }
        AttackManager();
    }
}

void PatrolEnemyMovement::RaycastManager() {
    onPlayer = castPlayerRay(RCPlength, playerLayer);
    if (onPlayer) {
        // No ground or wall is felt while it sees the player: a chase runs off edges.
        standStill(*rb);
        return;
    }
    onGround = castDownRay(RCDlength, Ground);
    onWall = castSideRay(RCSlength, Ground);
    if (onWall || !onGround) {
        ChangeDirection();
    }
}

void PatrolEnemyMovement::AnimationManager() {
    if (sprite) {
        showDirection(*sprite);
    }
}

void PatrolEnemyMovement::MovementManager() {
    if (anim) {
        anim->SetBool(kIdleFlag, false);
    }
    walkOn(*rb);
    rb->setVelocity({speed * static_cast<float>(direction), rb->velocity().y});
}

void PatrolEnemyMovement::AttackManager() {
    startRoutine(damageDelay());
    startRoutine(attackDelay());
}

void PatrolEnemyMovement::facePlayer(float playerX) {
    direction = transform().position().x > playerX ? enemy_kit::kLeft : enemy_kit::kRight;
}

Routine PatrolEnemyMovement::damageDelay() {
    co_await WaitSeconds{attackSpeed};
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    co_await WaitSeconds{damageDelay_};
    // Where the enemy stands and faces now, not where it did when the attack began.
    enemy_kit::strike(gameObject(), attackCircle(), player.health);
}

Routine PatrolEnemyMovement::attackDelay() {
    readyToAttack = false;
    co_await WaitSeconds{kCooldown};
    readyToAttack = true;
}

enemy_kit::AttackCircle PatrolEnemyMovement::attackCircle() const {
    return {enemy_kit::attackPoint(transform().position(), attackOffset, direction), attackRange,
            playerLayer};
}

void PatrolEnemyMovement::debugShapes(DebugShapes& shapes) const {
    describeGround(shapes, attackCircle(), {RCPlength, RCDlength, RCSlength});
}

} // namespace sky
