#pragma once

#include "platform/math.hpp"
#include "platform/render_pixels.hpp"

namespace sky {

// An orthographic camera. halfHeight is its zoom: a view kViewHeightPixels tall shows that many
// world units above and below the centre; a taller view shows more at the same pixels per unit.
// The default draws the art at its own pixels per unit.
struct Camera2D {
    static constexpr float kDefaultHalfHeight =
        static_cast<float>(kViewHeightPixels) / static_cast<float>(kPixelsPerUnit) / 2.0f;

    Vec2 centre;
    float halfHeight = kDefaultHalfHeight;
};

} // namespace sky
