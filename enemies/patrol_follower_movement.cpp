#include "enemies/patrol_follower_movement.hpp"

#include "platform/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_scene.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

constexpr float kStrikeDistance = 1.0f;
constexpr float kFollowDistance = 3.0f;
// The ground is looked for a little ahead and well below, so a step down is no gap.
constexpr float kNextGroundAhead = 0.25f;
constexpr float kNextGroundLength = 3.0f;
constexpr float kWallRayLength = 1.0f;
// Whatever still stands in front this high up is too high to hop.
constexpr float kHighRayHeight = 2.0f;
constexpr float kHighRayLength = 1.5f;
// It falls heavily and rises at the world's gravity, which makes its hops snappy.
constexpr float kRisingGravity = 1.0f;
constexpr float kFallingGravity = 2.0f;
constexpr Vec2 kDown{0.0f, -1.0f};
constexpr Vec2 kStill{0.0f, 0.0f};
constexpr const char* kAttackTrigger = "Attack";
constexpr const char* kMovingBool = "isMoving";

} // namespace

void PatrolFollowerMovement::start() {
    if (GameObject* found = enemy_kit::findPlayer(world()).object) {
        player = &found->transform();
    }
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    rb = getComponent<Rigidbody2D>();
    // Every follower opens with an attack wherever the player is, so the first real one waits
    // for that one's cooldown.
    startRoutine(attackCounter());
    direction = enemy_kit::kRight;
}

void PatrolFollowerMovement::update() {
    if (!player || !rb) {
        return;
    }
    if (!enemy_kit::withinActivityRadius(transform().position(), player->position())) {
        rb->setVelocity(kStill);
        return;
    }
    MovementManager();
    AnimationManager();
}

void PatrolFollowerMovement::MovementManager() {
    const Vec2 at = transform().position();
    const Vec2 target = player->position();
    const float distance = (target - at).length();
    onGround = cast(standingRay(), groundLayer);
    nextGround = cast(nextGroundRay(), groundLayer);
    if (!nextGround) {
        ChangeDirection();
    }

    if (distance <= kStrikeDistance) {
        strikeStance(rb->velocity().y);
        if (anim) {
            anim->SetBool(kMovingBool, false);
        }
        if (readyToAttack) {
            startRoutine(attackCounter());
        }
        faceToward(target.x);
        return;
    }

    if (cast(aheadRay(0.0f, kWallRayLength), groundLayer)) {
        if (cast(aheadRay(kHighRayHeight, kHighRayLength), groundLayer)) {
            ChangeDirection();
            return;
        }
        // No hop from the air: it keeps whatever speed it has.
        if (!onGround) {
            return;
        }
        run({speed * static_cast<float>(direction), JumpForce});
        return;
    }

    // Near the player it follows, over an edge it would otherwise have turned back from.
    if (distance <= kFollowDistance) {
        faceToward(target.x);
    }
    run({speed * static_cast<float>(direction), rb->velocity().y});
}

void PatrolFollowerMovement::AnimationManager() {
    if (sprite) {
        showDirection(*sprite);
    }
    rb->setGravityScale(rb->velocity().y < 0.0f ? kFallingGravity : kRisingGravity);
}

Routine PatrolFollowerMovement::attackCounter() {
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    readyToAttack = false;
    co_await WaitSeconds{attackSpeed};
    // Where the enemy stands and faces now, not where it did at the trigger.
    enemy_kit::strikeEach(gameObject(), attackCircle());
    co_await WaitSeconds{attackDelay};
    readyToAttack = true;
}

enemy_kit::AttackCircle PatrolFollowerMovement::attackCircle() const {
    return {enemy_kit::attackPoint(transform().position(), attackOffset, direction), attackRange,
            playerLayer};
}

void PatrolFollowerMovement::debugShapes(DebugShapes& shapes) const {
    enemy_kit::describe(shapes, transform().position(), attackCircle());
    for (const Ray& ray : {standingRay(), nextGroundRay(), aheadRay(0.0f, kWallRayLength),
                           aheadRay(kHighRayHeight, kHighRayLength)}) {
        describeRay(shapes, ray);
    }
}

GroundEnemy::Ray PatrolFollowerMovement::standingRay() const {
    return {transform().position(), kDown, downRaycast};
}

GroundEnemy::Ray PatrolFollowerMovement::nextGroundRay() const {
    const Vec2 ahead =
        transform().position() + Vec2{kNextGroundAhead * static_cast<float>(direction), 0.0f};
    return {ahead, kDown, kNextGroundLength};
}

GroundEnemy::Ray PatrolFollowerMovement::aheadRay(float height, float length) const {
    return {
        transform().position() + Vec2{0.0f, height}, {static_cast<float>(direction), 0.0f}, length};
}

// Standing on the ground it is held where it is, so a player pressing against it cannot shove it
// out of its own reach; in the air it keeps falling.
void PatrolFollowerMovement::strikeStance(float verticalSpeed) {
    if (onGround) {
        standStill(*rb);
        return;
    }
    walkOn(*rb);
    rb->setVelocity({0.0f, verticalSpeed});
}

void PatrolFollowerMovement::run(Vec2 velocity) {
    walkOn(*rb);
    rb->setVelocity(velocity);
    if (anim) {
        anim->SetBool(kMovingBool, true);
    }
}

} // namespace sky
