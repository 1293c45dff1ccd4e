/*
 * Turns a sprite and its object's transform into a world-space box and a draw request. Both are
 * worked out afresh on each call, and only the draw request takes rotation into account.
 */
#include "platform/sprite_renderer.hpp"

#include "platform/game_object.hpp"

#include <algorithm>
#include <cmath>

namespace sky {

Rect SpriteRenderer::bounds() const {
    const Vec2 scale = transform().lossyScale();
    const Vec2 size = sprite.worldSize();
    const float w = size.x * std::abs(scale.x);
    const float h = size.y * std::abs(scale.y);
    // A negative scale mirrors just as a flip does, so the two cancel out and the pivot changes
    // sides only when exactly one holds. With w 4, pivot.x 0.25, flipX set and p.x 10, the pivot
    // becomes 0.75 and the left edge 7.
    const float pivotX = (flipX != (scale.x < 0.0f)) ? 1.0f - sprite.pivot.x : sprite.pivot.x;
    const float pivotY = (flipY != (scale.y < 0.0f)) ? 1.0f - sprite.pivot.y : sprite.pivot.y;
    const Vec2 p = transform().position();
    return {p.x - w * pivotX, p.y - h * pivotY, w, h};
}

WorldDraw SpriteRenderer::draw() const {
    WorldDraw d;
    d.sprite = sprite;
    d.position = transform().position();
    d.rotationDegrees = transform().rotationDegrees();
    d.scale = transform().lossyScale();
    // A turn about x or y (a card turning over) narrows the picture in depth.
    const Vec3 euler = transform().eulerAngles();
    constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
    // At a y angle of 60 the width halves; past 90 the cosine is negative and flips the sign of
    // the scale.
    d.scale.x *= std::cos(euler.y * kDegreesToRadians);
    d.scale.y *= std::cos(euler.x * kDegreesToRadians);
    d.flipX = flipX;
    d.flipY = flipY;
    d.color = color;
    d.material = material;
    d.sortingOrder = sortingOrder;
    return d;
}

} // namespace sky
