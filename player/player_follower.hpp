#pragma once

#include "platform/component.hpp"

namespace sky {

class Collider2D;
class PlayerHealth;

// The player's contact hit box: its own object with a trigger a little larger
// than the player, kept on the player's position, so an enemy walking into the
// player hurts it once per touch.
class PlayerFollower : public Component {
public:
    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    Transform* player = nullptr;
    PlayerHealth* playerHealth = nullptr;
};

} // namespace sky
