#pragma once

#include "platform/component.hpp"

namespace sky {

// The root of a screen-space UI tree; canvases draw over the world, low sortingOrder first.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    // Drawn by what holds the screen (a full-screen advert): while the world is held, only the
    // buttons under such a canvas take input.
    bool aboveHold = false;
};

} // namespace sky
