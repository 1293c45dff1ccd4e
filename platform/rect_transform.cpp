#include "platform/rect_transform.hpp"

#include "platform/game_object.hpp"
#include "platform/world.hpp"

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
    const float w = right - left + sizeDelta.x;
    const float h = bottom - top + sizeDelta.y;
    // The pivot sits at the anchors' reference point moved by anchoredPosition.
    const float refX = left + (right - left) * pivot.x + anchoredPosition.x;
    const float refY = top + (bottom - top) * pivot.y + anchoredPosition.y;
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
