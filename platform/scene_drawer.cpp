/*
 * Draws one frame of a world in layers: the background, the sprites in the camera's view with the
 * particle effects after them, the wire shapes if asked for, then the canvas nodes in their draw
 * order. The world layers need a main camera; the canvases are drawn even without one. Sprites and
 * particles gather in a buffer kept between frames and go to the device in one call, while images,
 * texts and focus rings go out one at a time, node by node.
 */
#include "platform/scene_drawer.hpp"

#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/particle_system.hpp"
#include "platform/rect_transform.hpp"
#include "platform/render_device.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/text.hpp"
#include "platform/ui_nodes.hpp"
#include "platform/ui_system.hpp"
#include "platform/world.hpp"

#include <cmath>

namespace sky {
namespace {

// The keyboard and gamepad focus: a frame just outside the button, in canvas points, a light ring
// pulsing inside a dark one, so it shows over a pale sky as well as over a dark panel.
constexpr float kFocusLight = 5.0f;
constexpr float kFocusDark = 3.0f;
constexpr Color kFocusColour{1.0f, 0.78f, 0.2f, 1.0f};
constexpr Color kFocusPulseColour{1.0f, 1.0f, 0.92f, 1.0f};
constexpr Color kFocusEdgeColour{0.08f, 0.05f, 0.16f, 1.0f};
constexpr double kFocusPulseSeconds = 0.8; // game time, running on through a pause
constexpr double kTau = 6.283185307179586;

// t runs from 0, which gives a, to 1, which gives b; it is not clamped here.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Strict comparisons: rects that only share an edge do not overlap, so x 0 to 10 against x 10 to
// 20 gives false.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

SceneDrawer::SceneDrawer(RenderDevice& device, bool debugDraw)
    : device_(device), debugDraw_(debugDraw) {
    // A Sprite starts with w and h at 0, so both must be set for this one to be valid().
    whitePixel_.texture = device_.createTexture(1, 1, {0xFFFFFFFFu});
    whitePixel_.w = 1;
    whitePixel_.h = 1;
    whitePixel_.pixelsPerUnit = 1.0f;
}

void SceneDrawer::draw(const World& world) {
    const Camera* camera = Camera::main(world);
    device_.beginFrame(camera ? camera->backgroundColor : Color::black());
    if (camera) {
        sprites_.clear();
        // Only what the camera can see goes to the device; a level holds far more than a screen.
        const Camera2D view = camera->view();
        const float halfWidth = camera->halfWidth();
        const float halfHeight = camera->halfHeight();
        // A Rect is held by its lowest corner, the view by its centre: centre (10, 5) with half
        // sizes 8 and 4.5 gives {2, 0.5, 16, 9}.
        const Rect seen{view.centre.x - halfWidth, view.centre.y - halfHeight, 2.0f * halfWidth,
                        2.0f * halfHeight};
        for (const SpriteRenderer* r : world.componentsOf<SpriteRenderer>()) {
            if (r->isActiveAndEnabled() && r->sprite.valid() && overlaps(r->bounds(), seen)) {
                sprites_.push_back(r->draw());
            }
        }
        // Effects are not tested against the view here, and they join the list after the sprites.
        for (const ParticleSystem* p : world.componentsOf<ParticleSystem>()) {
            p->collectDraws(sprites_, whitePixel_);
        }
        device_.drawWorld(camera->view(), sprites_);
        if (debugDraw_) {
            collectDebugShapes(world, shapes_);
            device_.drawWire(view, shapes_);
        }
    }
    for (const UiNode& node : uiNodesInDrawOrder(world)) {
        const RectTransform* rect = node.object->getComponent<RectTransform>();
        if (!rect || node.alpha <= 0.0f) {
            continue;
        }
        if (const Image* image = node.object->getComponent<Image>();
            image && image->isActiveAndEnabled()) {
            // Fades a copy, as the component keeps its own colour and the node's alpha applies to
            // this draw alone.
            Color c = image->color;
            c.a *= node.alpha;
            device_.drawScreen({image->sprite, rect->rect(), c});
        }
        if (const Text* text = node.object->getComponent<Text>();
            text && text->isActiveAndEnabled()) {
            Color c = text->color;
            c.a *= node.alpha;
            device_.drawText(
                {text->text, rect->rect(), text->pointSize, c, text->align, text->shrinkToFit});
        }
        // Comes after the node's own image and text so that the ring is not covered by them.
        if (const Button* button = UiSystem::focusable(node); button && button->hasFocus()) {
            drawFocus(rect->rect(), node.alpha, world.time().unscaledTime);
        }
    }
    device_.endFrame();
}

void SceneDrawer::drawFocus(const Rect& box, float alpha, double seconds) {
    // Swings between 0 and 1 once every 0.8 seconds: 0.5 at 0 s, 1 at 0.2 s, 0 at 0.6 s.
    const auto pulse =
        static_cast<float>(0.5 + 0.5 * std::sin(kTau * seconds / kFocusPulseSeconds));
    Color light = mix(kFocusColour, kFocusPulseColour, pulse);
    light.a *= alpha;
    Color edge = kFocusEdgeColour;
    edge.a *= alpha;
    drawRing(box, kFocusLight, light);
    // The dark ring goes round the light one, covering the band from 5 to 8 points outside the
    // button.
    const Rect outside{box.x - kFocusLight, box.y - kFocusLight, box.w + 2.0f * kFocusLight,
                       box.h + 2.0f * kFocusLight};
    drawRing(outside, kFocusDark, edge);
}

void SceneDrawer::drawRing(const Rect& box, float t, Color c) {
    const Rect outer{box.x - t, box.y - t, box.w + 2.0f * t, box.h + 2.0f * t};
    // The first two strips take the corners and the other two only the box's height, so no strip
    // overlaps another and a faded ring has even corners. A box {10, 10, 100, 40} with t 5 gives
    // {5, 5, 110, 5}, {5, 50, 110, 5}, {5, 10, 5, 40} and {110, 10, 5, 40}.
    const Rect sides[] = {
        {outer.x, outer.y, outer.w, t},
        {outer.x, box.y + box.h, outer.w, t},
        {outer.x, box.y, t, box.h},
        {box.x + box.w, box.y, t, box.h},
    };
    for (const Rect& side : sides) {
        device_.drawScreen({Sprite{}, side, c});
    }
}

} // namespace sky
