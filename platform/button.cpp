/*
 * Turns pointer presses and releases into callbacks: onPress for the first holder in, onRelease
 * for the last one out.
 */
#include "platform/button.hpp"

#include "platform/game_object.hpp"
#include "platform/rect_transform.hpp"

namespace sky {

Rect Button::hitRect() const {
    const RectTransform* r = getComponent<RectTransform>();
    if (!r) {
        return {};
    }
    const Rect box = r->rect();
    return {box.x - hitPadding, box.y - hitPadding, box.w + 2.0f * hitPadding,
            box.h + 2.0f * hitPadding};
}

void Button::press(int holder) {
    const bool wasHeld = held();
    if (holders_.insert(holder).second && !wasHeld && onPress) {
        onPress();
    }
}

void Button::release(int holder, bool click) {
    if (holders_.erase(holder) == 0) {
        return;
    }
    if (!held() && onRelease) {
        onRelease();
    }
    // A click needs no empty holder set: one pointer can click while another still holds.
    if (click && onClick) {
        onClick();
    }
}

void Button::releaseAll() {
    if (held()) {
        // Cleared before the callback, so held() is already false inside onRelease.
        holders_.clear();
        if (onRelease) {
            onRelease();
        }
    }
}

} // namespace sky
