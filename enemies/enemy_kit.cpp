#include "enemies/enemy_kit.hpp"

#include "platform/physics_scene.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"

#include <vector>

namespace sky::enemy_kit {

PlayerTarget findPlayer(const World& world) {
    return {world.findWithTag(tags::kPlayer),
            world.findComponentWithTag<PlayerHealth>(tags::kPlayer)};
}

bool withinActivityRadius(Vec2 enemy, Vec2 player) {
    return (player - enemy).length() < kActivityRadius;
}

Vec2 attackPoint(Vec2 attacker, float attackOffset, int facing) {
    return attacker + Vec2{attackOffset * static_cast<float>(facing), 0.0f};
}

int strike(PhysicsScene& physics, Vec2 centre, float attackRange, LayerMask playerLayer,
           PlayerHealth* target) {
    if (!target) {
        return 0;
    }
    const std::vector<Collider2D*> found =
        physics.overlapCircleAll(centre, attackRange, playerLayer);
    for ([[maybe_unused]] Collider2D* collider : found) {
        target->Damage();
    }
    return static_cast<int>(found.size());
}

} // namespace sky::enemy_kit
