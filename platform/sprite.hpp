#pragma once

#include "platform/math.hpp"
#include "platform/render_pixels.hpp"
#include "platform/texture_id.hpp"

namespace sky {

// A region of a texture; a value the game copies freely. The rect is in texture pixels with y
// counted from the texture's top row, as image files store them.
struct Sprite {
    static constexpr float kDefaultPixelsPerUnit = static_cast<float>(kPixelsPerUnit);

    TextureId texture;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Vec2 pivot{0.5f, 0.5f}; // 0..1 from the rect's left and bottom
    float pixelsPerUnit = kDefaultPixelsPerUnit;

    bool valid() const;
    Vec2 worldSize() const;
};

} // namespace sky
