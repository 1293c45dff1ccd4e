#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <functional>
#include <set>

namespace sky {

// An on-screen button. Several pointers may hold it; it is held while any of them is down.
// onClick fires when a pointer that pressed it is lifted over it. Its name is its object's
// name, which replays use (tap:NAME, hold:NAME).
class Button : public Component {
public:
    bool interactable = true;
    // Touch targets reach beyond the picture by this many points on every side.
    float hitPadding = 0.0f;
    // Where a menu's keyboard or gamepad focus lands first, instead of the top-left button.
    bool defaultFocus = false;
    // The way out of what holds the screen (an advert's close control): the back key taps it.
    bool closesHold = false;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onClick;

    bool held() const { return !holders_.empty(); }
    Rect hitRect() const;
    // Drawn highlighted: the keyboard and gamepad act on it.
    bool hasFocus() const { return hasFocus_; }

    // The UI system's side: holder ids are pointer ids, or a replay's own id.
    void press(int holder);
    void release(int holder, bool click);
    void releaseAll();
    void setFocus(bool focus) { hasFocus_ = focus; }

    void onDisable() override { releaseAll(); }

private:
    std::set<int> holders_;
    bool hasFocus_ = false;
};

} // namespace sky
