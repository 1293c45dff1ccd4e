#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

// The world the level's map covers, from its bottom-left corner: the camera keeps its view
// inside it but for the sky above.
class LevelBounds : public Component {
public:
    Rect area;

    // The first in the world, or null.
    static const LevelBounds* find(const World& world);
};

} // namespace sky
