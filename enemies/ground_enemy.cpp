#include "enemies/ground_enemy.hpp"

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

void setType(Rigidbody2D& body, BodyType type) {
    if (body.bodyType() != type) {
        body.setBodyType(type);
    }
}

} // namespace

bool GroundEnemy::castPlayerRay(float halfLength, LayerMask playerLayer) const {
    const Vec2 from = transform().position() - Vec2{halfLength, 0.0f};
    return static_cast<bool>(
        world().physics().raycast(from, {1.0f, 0.0f}, 2.0f * halfLength, playerLayer));
}

bool GroundEnemy::castDownRay(float length, LayerMask ground) const {
    const Vec2 lean{kDownRayLean * static_cast<float>(direction), -1.0f};
    return static_cast<bool>(
        world().physics().raycast(transform().position(), lean, length, ground));
}

bool GroundEnemy::castSideRay(float length, LayerMask ground) const {
    const Vec2 ahead{static_cast<float>(direction), 0.0f};
    return static_cast<bool>(
        world().physics().raycast(transform().position(), ahead, length, ground));
}

void GroundEnemy::standStill(Rigidbody2D& body) {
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
    direction = -direction;
}

void GroundEnemy::faceToward(float playerX) {
    direction = playerX > transform().position().x ? kRight : kLeft;
}

void GroundEnemy::showDirection(SpriteRenderer& sprite) const {
    sprite.flipX = direction != kRight;
}

} // namespace sky
