#include "player/player_follower.hpp"

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"

namespace sky {
void PlayerFollower::start() {
    playerHealth = world().findComponentWithTag<PlayerHealth>(tags::kPlayer);
    // Set after the frame's physics, the box would lag a step behind the body: a running player
    // pushes what it touches out of a box that trails it.
    if (auto* body = world().findComponentWithTag<Rigidbody2D>(tags::kPlayer)) {
        world().physics().follow(gameObject(), *body);
    }
}

void PlayerFollower::onTriggerEnter(Collider2D& other) {
    if (playerHealth && other.gameObject().layer() == rules::kEnemyLayer) {
        playerHealth->Damage();
    }
}

} // namespace sky
