#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace sky {

// Where a UI element sits, in canvas points (origin top-left, y down), relative to its parent
// element or, at the top, to the whole canvas. Anchors are fractions of the parent's rect: equal
// anchors pin a fixed-size box to a point, spread anchors stretch with the parent.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    Rect rect() const;

    // A box of `size` whose pivot sits at `anchor` of the parent, moved by `position`.
    static void place(RectTransform& r, Vec2 anchor, Vec2 position, Vec2 size,
                      Vec2 pivot = {0.5f, 0.5f});
    // Covers the parent exactly.
    static void stretch(RectTransform& r);
};

} // namespace sky
