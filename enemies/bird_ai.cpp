#include "enemies/bird_ai.hpp"

#include "enemies/enemy_kit.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

// Nearer than this the bird counts as on its target.
constexpr float kArrived = 0.00001f;
// The target as the overlay marks it.
constexpr float kTargetMark = 0.15f;

} // namespace

void BirdAI::start() {
    // On its own target, so its first frame picks one.
    nextPosition = transform().position();
    if (GameObject* player = world().findWithTag(tags::kPlayer)) {
        playerPosition = &player->transform();
    }
    sprite = getComponent<SpriteRenderer>();
    currentAction = kFly;
}

void BirdAI::update() {
    if (currentAction == kFly) {
        Fly();
    }
}

void BirdAI::Fly() {
    if (!playerPosition) {
        return;
    }
    const Vec2 at = transform().position();
    const Vec2 ahead = nextPosition - at;
    const float distance = ahead.length();
    if (distance < kArrived) {
        // Around where the player is now: a running player is caught up with only here.
        nextPosition =
            playerPosition->position() + world().random().insideUnitCircle() * movementRange;
    } else {
        const float step = FlySpeed * world().time().deltaTime;
        transform().setPosition(step >= distance ? nextPosition : at + ahead * (step / distance));
    }
    if (sprite) {
        sprite->flipX = nextPosition.x < transform().position().x;
    }
}

void BirdAI::debugShapes(DebugShapes& shapes) const {
    if (playerPosition) {
        shapes.circle(playerPosition->position(), movementRange, enemy_kit::kActivityColour);
    }
    shapes.segment(transform().position(), nextPosition, enemy_kit::kRayColour);
    shapes.circle(nextPosition, kTargetMark, enemy_kit::kRayColour);
}

} // namespace sky
