#pragma once

#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/world.hpp"

#include <string>

namespace sky::test {

// What has happened to a button.
struct Presses {
    int pressed = 0;
    int released = 0;
    int clicked = 0;
};

inline GameObject& canvasObject(World& world, const std::string& name) {
    GameObject& c = world.createObject(name);
    c.addComponent<Canvas>();
    return c;
}

// A button of `size` centred at `centre` of its parent (top-left anchored), counting into `p`.
inline Button& countingButton(GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                              Presses& p) {
    GameObject& o = parent.createChild(name);
    RectTransform::place(o.addComponent<RectTransform>(), {0.0f, 0.0f}, centre, size);
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    b.onPress = [&p] { ++p.pressed; };
    b.onRelease = [&p] { ++p.released; };
    b.onClick = [&p] { ++p.clicked; };
    return b;
}

} // namespace sky::test
