#pragma once

#include "platform/debug_shapes.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"

#include <vector>

namespace sky {

class RenderDevice;
class World;

// Draws a world's frame: its sprites and effects through the main camera, with debugDraw the
// components' wire shapes over them, then its canvases.
class SceneDrawer {
public:
    explicit SceneDrawer(RenderDevice& device, bool debugDraw = false);
    void draw(const World& world);

private:
    void drawFocus(const Rect& box, float alpha, double seconds);
    // A frame t thick just outside the box.
    void drawRing(const Rect& box, float t, Color c);

    RenderDevice& device_;
    Sprite whitePixel_;
    std::vector<WorldDraw> sprites_;
    bool debugDraw_;
    DebugShapes shapes_;
};

} // namespace sky
