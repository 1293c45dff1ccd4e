#include "scenes/scene_list.hpp"

#include "platform/world.hpp"

namespace sky::scenes {

void registerScenes(World& world) {
    // Until the menu and the levels exist, both scenes are empty stages.
    world.registerScene("Menu", [](World&) {});
    world.registerScene("Game", [](World&) {});
}

} // namespace sky::scenes
