#pragma once

namespace sky {
class Button;
class GameObject;
class LocalGameServices;
class World;
} // namespace sky

namespace sky::scenes {

// The local provider's achievements screen in the menus' style: the fourteen, each with its
// picture (locked or earned), title, what earns it and the date it was earned, and a back button
// "AchievementsClose" at the top left. Returns that button for the provider to wire.
Button& buildAchievementsScreen(GameObject& panel, const LocalGameServices& services);

// Gives the world's local provider, if it has one, the screen above.
void useAchievementsScreen(World& world);

} // namespace sky::scenes
