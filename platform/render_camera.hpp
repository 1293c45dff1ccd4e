#pragma once

#include "platform/math.hpp"
#include "platform/render_pixels.hpp"

namespace sky {

// An orthographic camera: halfHeight world units above and below the centre. The default shows
// the view's height at the art's own pixels per unit.
struct Camera2D {
    static constexpr float kDefaultHalfHeight =
        static_cast<float>(kViewHeightPixels) / static_cast<float>(kPixelsPerUnit) / 2.0f;

    Vec2 centre;
    float halfHeight = kDefaultHalfHeight;
};

} // namespace sky
