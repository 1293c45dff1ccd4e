#pragma once

#include "platform/animation_target.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"

namespace sky {

// Draws a sprite at its object's transform. Not drawn while disabled or inactive.
class SpriteRenderer : public Component, public AnimationTarget {
public:
    Sprite sprite;
    bool flipX = false;
    bool flipY = false;
    Color color;
    Material material = Material::Normal;
    int sortingOrder = 0;

    // The world-space box the sprite covers, with the object's scale.
    Rect bounds() const;
    WorldDraw draw() const;

    void setAnimatedSprite(const Sprite& s) override { sprite = s; }
    void setAnimatedAlpha(float alpha) override { color.a = alpha; }
};

} // namespace sky
