#pragma once

namespace sky {
class World;
}

namespace sky::scenes {

// The scene the program opens with.
inline constexpr const char* kFirstScene = "Menu";

// Makes every scene of the game known to the world by name.
void registerScenes(World& world);

} // namespace sky::scenes
