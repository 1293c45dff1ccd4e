/*
 * Helpers shared by the enemy behaviours: finding the player, testing distance, placing an attack
 * circle and dealing its damage. Both strike functions go through cast, which writes the event
 * before it queries physics, so a miss is logged too. No state is kept here; callers pass in their
 * own settings and target on each call.
 */
#include "enemies/enemy_kit.hpp"

#include "enemies/enemy_health.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/event_log.hpp"
#include "platform/game_object.hpp"
#include "platform/physics_scene.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace sky::enemy_kit {

PlayerTarget findPlayer(const World& world) {
    return {world.findWithTag(tags::kPlayer),
            world.findComponentWithTag<PlayerHealth>(tags::kPlayer)};
}

bool withinActivityRadius(Vec2 enemy, Vec2 player) {
    // The comparison is strict, so a player exactly kActivityRadius away counts as out of range.
    return (player - enemy).length() < kActivityRadius;
}

Vec2 attackPoint(Vec2 attacker, float attackOffset, int facing) {
    // From x = 10 with offset 0.55 and facing -1, the centre lies at x = 9.45; y is unchanged.
    return attacker + Vec2{attackOffset * static_cast<float>(facing), 0.0f};
}

void reportAttack(GameObject& attacker, const nlohmann::json& more) {
    const EnemyHealth* health = attacker.getComponent<EnemyHealth>();
    nlohmann::json fields = {{"index", health ? health->index : -1}};
    // A key in more replaces the same key already set, including "index".
    fields.update(more);
    attacker.world().events().emit("enemy_attack", std::move(fields));
}

namespace {

std::vector<Collider2D*> cast(GameObject& attacker, const AttackCircle& circle) {
    reportAttack(attacker, nlohmann::json::object());
    return attacker.world().physics().overlapCircleAll(circle.centre, circle.radius, circle.layers);
}

} // namespace

int strike(GameObject& attacker, const AttackCircle& circle, PlayerHealth* target) {
    if (!target) {
        return 0;
    }
    const std::vector<Collider2D*> found = cast(attacker, circle);
    // Only the number of colliders matters: a player with two on these layers takes two Damage()
    // calls.
    for ([[maybe_unused]] Collider2D* collider : found) {
        target->Damage();
    }
    return static_cast<int>(found.size());
}

int strikeEach(GameObject& attacker, const AttackCircle& circle) {
    int calls = 0;
    for (Collider2D* collider : cast(attacker, circle)) {
        if (auto* health = collider->gameObject().getComponent<PlayerHealth>()) {
            health->Damage();
            ++calls;
        }
    }
    return calls;
}

void describe(DebugShapes& shapes, Vec2 enemy, const AttackCircle& circle) {
    shapes.circle(enemy, kActivityRadius, kActivityColour);
    shapes.circle(circle.centre, circle.radius, kAttackColour);
}

} // namespace sky::enemy_kit
