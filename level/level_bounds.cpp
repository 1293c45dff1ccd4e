/*
 * Finds a world's bounds component by listing those present and taking the front one.
 */
#include "level/level_bounds.hpp"

#include "platform/world.hpp"

namespace sky {

const LevelBounds* LevelBounds::find(const World& world) {
    const std::vector<LevelBounds*> found = world.componentsOf<LevelBounds>();
    return found.empty() ? nullptr : found.front();
}

} // namespace sky
