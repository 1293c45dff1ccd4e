#pragma once

#include "platform/animation_target.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace sky {

// A UI picture filling its RectTransform; without a sprite, a plain rectangle of its colour.
class Image : public Component, public AnimationTarget {
public:
    Sprite sprite;
    Color color;
    // A target stops the pointer: nothing drawn under it takes the press. An icon laid over a
    // button is no target, so that the button keeps its taps.
    bool raycastTarget = true;

    void setAnimatedSprite(const Sprite& s) override { sprite = s; }
    void setAnimatedAlpha(float alpha) override { color.a = alpha; }
};

} // namespace sky
