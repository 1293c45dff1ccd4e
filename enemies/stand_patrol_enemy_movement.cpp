#include "enemies/stand_patrol_enemy_movement.hpp"

#include "enemies/enemy_kit.hpp"
#include "platform/animator.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr const char* kAttackTrigger = "Attack";
// The part of attackDelay counted as the thrust's own follow-through: what is left of it is the
// wait after the strike. A delay at or below it leaves the guard ready the frame after the strike.
constexpr float kFollowThrough = 0.55f;

} // namespace

void StandPatrolEnemyMovement::start() {
    if (GameObject* found = world().findWithTag(tags::kPlayer)) {
        player = &found->transform();
    }
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
}

void StandPatrolEnemyMovement::update() {
    if (!player) {
        return;
    }
    AnimationManager();
    playerDistance = (player->position() - transform().position()).length();
    if (playerDistance <= distance && readyToAttack) {
        Attack();
    }
}

// Facing the player at all times; with the player straight above or below, it faces right.
void StandPatrolEnemyMovement::AnimationManager() {
    if (sprite) {
        sprite->flipX = transform().position().x > player->position().x;
    }
}

void StandPatrolEnemyMovement::Attack() {
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    startRoutine(AttackDelay());
}

enemy_kit::AttackCircle StandPatrolEnemyMovement::attackCircle() const {
    const int facing = sprite && sprite->flipX ? enemy_kit::kLeft : enemy_kit::kRight;
    const Vec2 point =
        enemy_kit::attackPoint(transform().position(), attackOffset, facing) - Vec2{0.0f, yOffset};
    return {point, attackRange, playerLayer};
}

// It keeps no activity radius: what it shows is where it strikes and how near it lets the player.
void StandPatrolEnemyMovement::debugShapes(DebugShapes& shapes) const {
    shapes.circle(transform().position(), distance, enemy_kit::kRayColour);
    shapes.circle(attackCircle().centre, attackRange, enemy_kit::kAttackColour);
}

Routine StandPatrolEnemyMovement::AttackDelay() {
    readyToAttack = false;
    co_await WaitSeconds{damageDelay};
    // The side it faces now, not at the trigger: a player who slips past is struck all the same.
    enemy_kit::strikeEach(gameObject(), attackCircle());
    co_await WaitSeconds{attackDelay - kFollowThrough};
    readyToAttack = true;
}

} // namespace sky
