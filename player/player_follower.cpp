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
namespace {} // namespace

void PlayerFollower::start() {
    GameObject* player = world().findWithTag(tags::kPlayer);
    if (!player) {
        return;
    }
    playerHealth = player->getComponent<PlayerHealth>();
    // Set after the frame's physics, the box would lag a step behind the body: a running player
    // pushes what it touches out of a box that trails it.
    if (auto* body = player->getComponent<Rigidbody2D>()) {
        world().physics().follow(gameObject(), *body);
    }
}

void PlayerFollower::onTriggerEnter(Collider2D& other) {
    if (playerHealth && other.gameObject().layer() == rules::kEnemyLayer) {
        playerHealth->Damage();
    }
}

} // namespace sky
