#pragma once

#include "platform/sprite.hpp"

namespace sky {

// What an animator drives on its object: the picture, and the alpha of its colour (fades).
// Sprite renderers and UI images both are one.
class AnimationTarget {
public:
    virtual void setAnimatedSprite(const Sprite& sprite) = 0;
    virtual void setAnimatedAlpha(float alpha) = 0;

protected:
    ~AnimationTarget() = default;
};

} // namespace sky
