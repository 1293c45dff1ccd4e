#pragma once

#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace sky {

// One UI image in canvas points (origin top-left, y down). An invalid sprite fills the rect with
// the colour, for panels and bars.
struct ScreenDraw {
    Sprite sprite;
    Rect rect;
    Color color;
};

} // namespace sky
