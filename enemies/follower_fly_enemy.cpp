#include "enemies/follower_fly_enemy.hpp"

#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr const char* kAttackTrigger = "Attack";
constexpr const char* kMovingBool = "isMoving";

} // namespace

void FollowerFlyEnemy::start() {
    if (GameObject* found = world().findWithTag(tags::kPlayer)) {
        player = &found->transform();
        player_ = found->getComponent<PlayerMovement>();
    }
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    audioPlayer = getComponent<AudioSource>();
    startRoutine(AttackDelay());
}

void FollowerFlyEnemy::update() {
    if (!player) {
        return;
    }
    FaceManager();
    // Between portals the player is out of its world: it waits, watching.
    if (player_ && player_->onPortal) {
        return;
    }
    if (!followPlayer) {
        DetectManager();
        return;
    }
    if (distanceToPlayer() > idleDistance) {
        MovementManager();
    } else {
        AttackManager();
    }
}

// The flip follows the player's side, even level with it.
void FollowerFlyEnemy::FaceManager() {
    if (sprite) {
        sprite->flipX = transform().position().x <= player->position().x;
    }
}

// Noticed this frame, chased from the next.
void FollowerFlyEnemy::DetectManager() {
    followPlayer = distanceToPlayer() < distance;
}

void FollowerFlyEnemy::MovementManager() {
    const Vec2 from = transform().position();
    const Vec2 to = player->position();
    const float d = (to - from).length();
    const float step = speed * world().time().deltaTime;
    transform().setPosition(d <= step ? to : from + (to - from) * (step / d));
    if (anim) {
        anim->SetBool(kMovingBool, true);
    }
    // Any flight re-arms it, so a player who steps off and back is struck as soon as it is close.
    readyToAttack = true;
}

void FollowerFlyEnemy::AttackManager() {
    if (anim) {
        anim->SetBool(kMovingBool, false);
    }
    if (!readyToAttack) {
        return;
    }
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    playGatedCue(audioPlayer, attackSound);
    enemy_kit::strikeEach(gameObject(), attackCircle());
    startRoutine(AttackDelay());
}

Routine FollowerFlyEnemy::AttackDelay() {
    readyToAttack = false;
    co_await WaitSeconds{attackDelay};
    readyToAttack = true;
}

enemy_kit::AttackCircle FollowerFlyEnemy::attackCircle() const {
    return {transform().position(), attackRange, playerLayer};
}

float FollowerFlyEnemy::distanceToPlayer() const {
    return (player->position() - transform().position()).length();
}

void FollowerFlyEnemy::debugShapes(DebugShapes& shapes) const {
    enemy_kit::describe(shapes, transform().position(), attackCircle());
    // How near the player must come to be noticed: what it senses, in the rays' colour.
    shapes.circle(transform().position(), distance, enemy_kit::kRayColour);
}

} // namespace sky
