#pragma once

#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace sky {

// FlashWhite draws the sprite's shape in pure white with its alpha kept, for hit flashes.
enum class Material { Normal, FlashWhite };

// One sprite in world space, drawn around its pivot.
struct WorldDraw {
    Sprite sprite;
    Vec2 position;
    float rotationDegrees = 0.0f; // counter-clockwise, as the world's y points up
    Vec2 scale{1.0f, 1.0f};       // a negative axis also flips
    bool flipX = false;
    bool flipY = false;
    Color color;
    Material material = Material::Normal;
    int sortingOrder = 0; // drawn low to high; equal orders keep submission order
};

} // namespace sky
