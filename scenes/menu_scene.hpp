#pragma once

namespace sky {
class World;
}

namespace sky::scenes {

// The "Menu" scene: the start screen, stage and level selection, the card shop, the enemy cards,
// settings with the reset and the credits, the black overlay, the loading screen, music and
// adverts. Every button has a name (docs/buttons.md) for replays and tests.
void buildMenuScene(World& world);

} // namespace sky::scenes
