#include "enemies/follow_on_platform.hpp"

#include "platform/animator.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_scene.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

constexpr const char* kAttackTrigger = "Attack";
constexpr const char* kMovingBool = "isMoving";
// The ground ray looks down from this far ahead, so the follower stops a step short of an edge.
constexpr float kGroundRayAhead = 1.0f;
constexpr Vec2 kDown{0.0f, -1.0f};
constexpr Vec2 kStill{0.0f, 0.0f};
// How far below its box it feels for the ground it stands on.
constexpr float kFootDepth = 0.05f;

} // namespace

void FollowOnPlatform::start() {
    player = enemy_kit::findPlayer(world());
    rb = getComponent<Rigidbody2D>();
    sprite = getComponent<SpriteRenderer>();
    anim = getComponent<Animator>();
    direction = enemy_kit::kRight;
    readyToAttack = true;
}

void FollowOnPlatform::update() {
    if (!player.object || !rb) {
        return;
    }
    if (!enemy_kit::withinActivityRadius(transform().position(),
                                         player.object->transform().position())) {
        rb->setVelocity(kStill);
        return;
    }
    attackManager();
    raycastManager();
}

void FollowOnPlatform::attackManager() {
    // The distance alone decides, ray or not: a player on a ledge above is struck too.
    if (distanceToPlayer() < attackDistance && readyToAttack) {
        readyToAttack = false;
        startRoutine(DamageDelay());
    }
}

void FollowOnPlatform::raycastManager() {
    onPlayer = castPlayerRay(PlayerRaycastLength, playerLayer);
    onGround = cast(groundRay(), groundLayer);
    if (onPlayer && onGround) {
        move();
    } else {
        guard();
    }
    // At an edge the ground ray is turned to the player's side, so the next frame may find ground
    // there; the sprite turns only once it runs.
    if (onPlayer && !onGround) {
        const float x = transform().position().x;
        if (direction == enemy_kit::kRight && playerX() < x) {
            direction = enemy_kit::kLeft;
        } else if (direction == enemy_kit::kLeft && playerX() > x) {
            direction = enemy_kit::kRight;
        }
    }
}

void FollowOnPlatform::move() {
    if (anim) {
        anim->SetBool(kMovingBool, true);
    }
    faceToward(playerX());
    if (sprite) {
        showDirection(*sprite);
    }
    if (distanceToPlayer() > minDistance) {
        walkOn(*rb);
        rb->setVelocity({speed * static_cast<float>(direction), rb->velocity().y});
    } else {
        holdStill();
    }
}

void FollowOnPlatform::guard() {
    if (anim) {
        anim->SetBool(kMovingBool, false);
    }
    if (onPlayer) {
        holdStill();
    } else {
        stopRunning();
    }
}

// Level with the player and on its feet it stands its ground against a push; held in the air it
// would hang there, so there it only stops running and falls on.
void FollowOnPlatform::holdStill() {
    if (onFeet()) {
        standStill(*rb);
    } else {
        stopRunning();
    }
}

void FollowOnPlatform::stopRunning() {
    walkOn(*rb);
    rb->setVelocity({0.0f, rb->velocity().y});
}

Routine FollowOnPlatform::DamageDelay() {
    co_await WaitSeconds{attackSpeed};
    if (anim) {
        anim->SetTrigger(kAttackTrigger);
    }
    co_await WaitSeconds{damageDelay};
    // Where the follower stands and faces now, not where it did when the attack began.
    enemy_kit::strike(gameObject(), attackCircle(), player.health);
    // No cooldown: with the player still near, the next attack starts in the next frame.
    readyToAttack = true;
}

enemy_kit::AttackCircle FollowOnPlatform::attackCircle() const {
    return {enemy_kit::attackPoint(transform().position(), attackOffset, direction), attackRange,
            playerLayer};
}

void FollowOnPlatform::debugShapes(DebugShapes& shapes) const {
    enemy_kit::describe(shapes, transform().position(), attackCircle());
    describeRay(shapes, playerRay(PlayerRaycastLength));
    describeRay(shapes, groundRay());
}

GroundEnemy::Ray FollowOnPlatform::groundRay() const {
    const Vec2 ahead =
        transform().position() + Vec2{kGroundRayAhead * static_cast<float>(direction), 0.0f};
    return {ahead, kDown, GroundRaycastLength};
}

bool FollowOnPlatform::onFeet() const {
    const auto* box = getComponent<Collider2D>();
    if (!box) {
        return false;
    }
    const Rect bounds = box->bounds();
    const Vec2 below{bounds.x + bounds.w / 2.0f, bounds.y - kFootDepth};
    return world().physics().overlapPoint(below, groundLayer) != nullptr;
}

float FollowOnPlatform::distanceToPlayer() const {
    return (player.object->transform().position() - transform().position()).length();
}

float FollowOnPlatform::playerX() const {
    return player.object->transform().position().x;
}

} // namespace sky
