#include "platform/rect_transform.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <cmath>

namespace sky {

Rect RectTransform::rect() const {
    const Transform* parent = transform().parent();
    const RectTransform* parentRect =
        parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
    Rect outer{0.0f, 0.0f, world().viewport().canvasSize().x, world().viewport().canvasSize().y};
    if (parentRect) {
        outer = parentRect->rect();
    }
    const float left = outer.x + outer.w * anchorMin.x;
    const float top = outer.y + outer.h * anchorMin.y;
    const float right = outer.x + outer.w * anchorMax.x;
    const float bottom = outer.y + outer.h * anchorMax.y;
    // Turned about the vertical axis, an element is seen narrower: edge-on at 90 degrees.
    const float turn = std::abs(std::cos(transform().localEulerAngles().y * kRadiansPerDegree));
    const float w = (right - left + sizeDelta.x) * turn;
    const float h = bottom - top + sizeDelta.y;
    // The pivot sits at the anchors' reference point moved by anchoredPosition, and by the
    // object's own local position as code moves it (y up, like everything in the world).
    const Vec2 moved = transform().localPosition();
    const float refX = left + (right - left) * pivot.x + anchoredPosition.x + moved.x;
    const float refY = top + (bottom - top) * pivot.y + anchoredPosition.y - moved.y;
    return {refX - w * pivot.x, refY - h * pivot.y, w, h};
}

void RectTransform::place(RectTransform& r, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot) {
    r.anchorMin = anchor;
    r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.sizeDelta = size;
}

void RectTransform::stretch(RectTransform& r) {
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {};
    r.sizeDelta = {};
}

} // namespace sky
