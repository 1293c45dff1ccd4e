#include "player/player_follower.hpp"

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"

namespace sky {
namespace {

constexpr int kEnemyLayer = 9;

} // namespace

void PlayerFollower::start() {
    if (GameObject* found = world().findWithTag(PlayerMovement::kTag)) {
        player = &found->transform();
        playerHealth = found->getComponent<PlayerHealth>();
    }
}

void PlayerFollower::update() {
    if (player) {
        transform().setPosition(player->position());
    }
}

void PlayerFollower::onTriggerEnter(Collider2D& other) {
    if (playerHealth && other.gameObject().layer() == kEnemyLayer) {
        playerHealth->Damage();
    }
}

} // namespace sky
