/*
 * Builds the parts of a screen as game objects and returns a reference to the object or component,
 * so the caller can go on to change it. canvas() makes the root; everything else becomes a child
 * of the object passed in. Elements with a Place go through element() and those covering their
 * parent through group(), then pictures, texts and buttons add their components on top.
 */
#include "scenes/ui_kit.hpp"

#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"

#include <array>

namespace sky::scenes::ui {
namespace {

GameObject& element(GameObject& parent, const std::string& name, const Place& place) {
    GameObject& o = parent.createChild(name);
    RectTransform::place(o.addComponent<RectTransform>(), place.anchor, place.position, place.size,
                         place.pivot);
    return o;
}

constexpr float kCaptionShare = 0.55f; // of the button's height

} // namespace

GameObject& canvas(World& world, const std::string& name, int sortingOrder) {
    GameObject& o = world.createObject(name);
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

GameObject& group(GameObject& parent, const std::string& name) {
    GameObject& o = parent.createChild(name);
    RectTransform::stretch(o.addComponent<RectTransform>());
    return o;
}

// Starts as a full-size group and is then pulled in by the insets, which are read once, here: a
// later change of them does not move it.
GameObject& safeArea(World& world, GameObject& canvas) {
    GameObject& safe = group(canvas, "Safe area");
    const SafeInsets insets = world.viewport().safeInsets();
    auto& area = *safe.getComponent<RectTransform>();
    // The size gives up both insets of an axis and the centre moves by half their difference. With
    // left 40 and right 0 the width drops by 40 and the centre goes 20 to the right, so the left
    // edge moves in by 40 and the right one stays.
    area.sizeDelta = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
    area.anchoredPosition = {(insets.left - insets.right) / 2.0f,
                             (insets.top - insets.bottom) / 2.0f};
    return safe;
}

Image& image(GameObject& parent, const std::string& name, const Sprite& sprite,
             const Place& place) {
    Image& i = element(parent, name, place).addComponent<Image>();
    i.sprite = sprite;
    return i;
}

GameObject& framedPanel(GameObject& parent, const std::string& name, const Sprite& frame,
                        int border, float pointsPerPixel, const Place& place) {
    GameObject& panel = element(parent, name, place);
    const float edge = static_cast<float>(border) * pointsPerPixel;
    // The three columns and rows, first in the frame's pixels and then in canvas points. A frame
    // 48 wide with border 16, at 2 points a pixel and 200 points across, has edge 32: pixels start
    // at 0, 16, 32 and points at 0, 32, 168, with a middle 136 wide. The frame must exceed two
    // borders and the place two edges, or the middle is zero or negative.
    const std::array<int, 3> pixelsAt{0, border, frame.w - border};
    const std::array<int, 3> pixelsAcross{border, frame.w - 2 * border, border};
    const std::array<int, 3> pixelsDownAt{0, border, frame.h - border};
    const std::array<int, 3> pixelsDown{border, frame.h - 2 * border, border};
    const std::array<float, 3> pointsAt{0.0f, edge, place.size.x - edge};
    const std::array<float, 3> pointsAcross{edge, place.size.x - 2.0f * edge, edge};
    const std::array<float, 3> pointsDownAt{0.0f, edge, place.size.y - edge};
    const std::array<float, 3> pointsDown{edge, place.size.y - 2.0f * edge, edge};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            Sprite piece = frame;
            // Added to, not set: the offsets count from the frame's own corner within its sheet.
            piece.x += pixelsAt[column];
            piece.y += pixelsDownAt[row];
            piece.w = pixelsAcross[column];
            piece.h = pixelsDown[row];
            // Anchor and pivot are both the top-left corner, so the offsets above serve as
            // positions unchanged. Names run from 1 to 9 row by row.
            image(panel, name + " " + std::to_string(row * 3 + column + 1), piece,
                  {{0.0f, 0.0f},
                   {pointsAt[column], pointsDownAt[row]},
                   {pointsAcross[column], pointsDown[row]},
                   {0.0f, 0.0f}});
        }
    }
    return panel;
}

Image& fill(GameObject& parent, const std::string& name, Color color) {
    Image& i = group(parent, name).addComponent<Image>();
    i.color = color;
    return i;
}

Text& label(GameObject& parent, const std::string& name, const std::string& text,
            const Place& place, float pointSize) {
    Text& t = element(parent, name, place).addComponent<Text>();
    t.text = text;
    t.pointSize = pointSize;
    return t;
}

Button& button(GameObject& parent, const std::string& name, const Sprite& sprite,
               const Place& place, std::function<void()> onClick) {
    GameObject& o = element(parent, name, place);
    o.addComponent<Image>().sprite = sprite;
    Button& b = o.addComponent<Button>();
    b.onClick = std::move(onClick);
    return b;
}

Button& textButton(GameObject& parent, const std::string& name, const Sprite& sprite,
                   const std::string& caption, const Place& place, std::function<void()> onClick) {
    Button& b = button(parent, name, sprite, place, std::move(onClick));
    // The caption is a child stretched over the button, so it follows the button's place and size.
    Text& t = group(b.gameObject(), name + " caption").addComponent<Text>();
    t.text = caption;
    // Set once from the height asked for: a button 100 points high gets a caption of 55.
    t.pointSize = place.size.y * kCaptionShare;
    return b;
}

} // namespace sky::scenes::ui
