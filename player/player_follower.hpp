#pragma once

#include "platform/component.hpp"

namespace sky {

class Collider2D;
class PlayerHealth;

// The player's contact hit box: its own object with a trigger a little larger than the player,
// carried with the player's body inside every physics step, so an enemy the player runs into is
// inside the box in the very step it is touched and hurts the player once per touch.
class PlayerFollower : public Component {
public:
    void start() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    PlayerHealth* playerHealth = nullptr;
};

} // namespace sky
