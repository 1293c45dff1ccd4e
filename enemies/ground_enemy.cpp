/*
 * Ray, facing and body helpers for ground enemies. The builders turn the current position and
 * direction into a Ray, which is either cast against a layer mask or drawn, so the overlay matches
 * what is sensed. The side ray, the down ray and the sprite all depend on direction, so a turn
 * affects the rays built after it.
 */
#include "enemies/ground_enemy.hpp"

#include "platform/debug_shapes.hpp"
#include "platform/physics_scene.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/transform.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

using enemy_kit::kLeft;
using enemy_kit::kRight;

constexpr float kDownRayLean = 0.25f;
constexpr int kRightDraw = 0;
constexpr int kDirectionDraws = 2;
constexpr Vec2 kStill{0.0f, 0.0f};

// Callers may ask for the same type every frame; the setter is reached only when the type really
// changes.
void setType(Rigidbody2D& body, BodyType type) {
    if (body.bodyType() != type) {
        body.setBodyType(type);
    }
}

} // namespace

GroundEnemy::Ray GroundEnemy::playerRay(float halfLength) const {
    // At x = 10 with halfLength 1.6, the ray starts at 8.4 and runs 3.2 to the right, ending at
    // 11.6.
    return {transform().position() - Vec2{halfLength, 0.0f}, {1.0f, 0.0f}, 2.0f * halfLength};
}

GroundEnemy::Ray GroundEnemy::downRay(float length) const {
    // The direction is not unit length, but length still measures along the ray: 0.75 reaches
    // about 0.18 ahead and 0.73 down.
    return {transform().position(), {kDownRayLean * static_cast<float>(direction), -1.0f}, length};
}

GroundEnemy::Ray GroundEnemy::sideRay(float length) const {
    return {transform().position(), {static_cast<float>(direction), 0.0f}, length};
}

bool GroundEnemy::cast(const Ray& ray, LayerMask mask) const {
    return static_cast<bool>(
        world().physics().raycast(ray.origin, ray.direction, ray.length, mask));
}

bool GroundEnemy::castPlayerRay(float halfLength, LayerMask playerLayer) const {
    return cast(playerRay(halfLength), playerLayer);
}

bool GroundEnemy::castDownRay(float length, LayerMask ground) const {
    return cast(downRay(length), ground);
}

bool GroundEnemy::castSideRay(float length, LayerMask ground) const {
    return cast(sideRay(length), ground);
}

void GroundEnemy::describeGround(DebugShapes& shapes, const enemy_kit::AttackCircle& attack,
                                 RayLengths rays) const {
    enemy_kit::describe(shapes, transform().position(), attack);
    for (const Ray& ray : {playerRay(rays.playerHalf), downRay(rays.down), sideRay(rays.side)}) {
        describeRay(shapes, ray);
    }
}

void GroundEnemy::describeRay(DebugShapes& shapes, const Ray& ray) {
    // The physics casts along the direction made unit length.
    const Vec2 end = ray.origin + ray.direction * (ray.length / ray.direction.length());
    shapes.segment(ray.origin, end, enemy_kit::kRayColour);
}

void GroundEnemy::standStill(Rigidbody2D& body) {
    // A kinematic body keeps moving at the velocity it has, so changing the type alone would not
    // stop it.
    body.setVelocity(kStill);
    setType(body, BodyType::Kinematic);
}

void GroundEnemy::walkOn(Rigidbody2D& body) {
    setType(body, BodyType::Dynamic);
}

void GroundEnemy::pickRandomDirection() {
    direction = world().random().range(kRightDraw, kDirectionDraws) == kRightDraw ? kRight : kLeft;
}

void GroundEnemy::ChangeDirection() {
    // Negation is enough because direction holds only kRight (1) or kLeft (-1); a zero would stop
    // the walk and leave the side ray without a direction.
    direction = -direction;
}

void GroundEnemy::faceToward(float playerX) {
    direction = playerX > transform().position().x ? kRight : kLeft;
}

void GroundEnemy::showDirection(SpriteRenderer& sprite) const {
    sprite.flipX = direction != kRight;
}

} // namespace sky
