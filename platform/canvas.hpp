#pragma once

#include "platform/component.hpp"

namespace sky {

// The root of a screen-space UI tree; canvases draw over the world, low sortingOrder first.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

} // namespace sky
