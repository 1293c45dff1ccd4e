#pragma once

#include "platform/math.hpp"
#include "platform/sprite.hpp"

#include <functional>
#include <string>

namespace sky {
class Button;
class GameObject;
class Image;
class Text;
class World;
} // namespace sky

// Small builders for screens: every element is placed by an anchor on its parent (0..1, top-left
// origin), a position from that anchor and a size, in canvas points.
namespace sky::scenes::ui {

// Touch targets reach this far beyond their pictures.
inline constexpr float kTouchPadding = 24.0f;

struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
};

GameObject& canvas(World& world, const std::string& name, int sortingOrder);
// An empty element covering its parent, for grouping and fading.
GameObject& group(GameObject& parent, const std::string& name);
// An element covering the canvas but a phone's rounded corners and notch (the window's safe
// insets), for whatever must stay reachable; pictures that run to the edges go outside it.
GameObject& safeArea(World& world, GameObject& canvas);
Image& image(GameObject& parent, const std::string& name, const Sprite& sprite, const Place& place);
// A frame cut in nine: the corners keep their size, the edges stretch along and the middle both
// ways, so its border is as thick on every side whatever the size. The border is `border` of the
// frame's pixels, drawn `pointsPerPixel` canvas points to the pixel.
GameObject& framedPanel(GameObject& parent, const std::string& name, const Sprite& frame,
                        int border, float pointsPerPixel, const Place& place);
// A full-size rectangle of one colour, for dimmers and faders.
Image& fill(GameObject& parent, const std::string& name, Color color);
Text& label(GameObject& parent, const std::string& name, const std::string& text,
            const Place& place, float pointSize);
Button& button(GameObject& parent, const std::string& name, const Sprite& sprite,
               const Place& place, std::function<void()> onClick);
// A wide button with a caption.
Button& textButton(GameObject& parent, const std::string& name, const Sprite& sprite,
                   const std::string& caption, const Place& place, std::function<void()> onClick);

} // namespace sky::scenes::ui
