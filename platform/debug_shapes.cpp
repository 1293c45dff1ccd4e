/*
 * Empties the caller's lists, then lets each live component of the world add its own wire shapes.
 */
#include "platform/debug_shapes.hpp"

#include "platform/component.hpp"
#include "platform/world.hpp"

namespace sky {

void collectDebugShapes(const World& world, DebugShapes& shapes) {
    shapes.clear();
    for (const Component* component : world.componentsOf<Component>()) {
        if (component->isActiveAndEnabled()) {
            component->debugShapes(shapes);
        }
    }
}

} // namespace sky
