#pragma once

#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"

#include <vector>

namespace sky {

class RenderDevice;
class World;

// Draws a world's frame: its sprites and effects through the main camera, then its canvases.
class SceneDrawer {
public:
    explicit SceneDrawer(RenderDevice& device);
    void draw(const World& world);

private:
    void drawFocus(const Rect& box, float alpha);

    RenderDevice& device_;
    Sprite whitePixel_;
    std::vector<WorldDraw> sprites_;
};

} // namespace sky
