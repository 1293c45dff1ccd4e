/*
 * Checks that a sprite has a texture, area and scale, and converts its pixels to world units.
 */
#include "platform/sprite.hpp"

namespace sky {

bool Sprite::valid() const {
    return texture.value != 0 && w > 0 && h > 0 && pixelsPerUnit > 0.0f;
}

Vec2 Sprite::worldSize() const {
    if (pixelsPerUnit <= 0.0f) {
        return {};
    }
    return {static_cast<float>(w) / pixelsPerUnit, static_cast<float>(h) / pixelsPerUnit};
}

} // namespace sky
