#pragma once

#include "platform/debug_shapes.hpp"
#include "platform/math.hpp"
#include "platform/render_camera.hpp"
#include "platform/render_screen_draw.hpp"
#include "platform/render_text_draw.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/sprite.hpp"
#include "platform/texture_id.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

// The one place pixels are drawn. Each frame: beginFrame, any number of drawWorld, drawWire,
// drawScreen and drawText calls, then endFrame. The world goes into a low-resolution view scaled
// up by a whole number; wire shapes go over it and UI on top of both at window resolution, in the
// order they were given, whatever order the calls came in. Everything is drawn at endFrame, so
// that a canvas layer hiding the whole window leaves the world and whatever lies under it undrawn.
class RenderDevice {
public:
    // SDL opens no window wider or taller than this; the offscreen screen keeps to the same.
    static constexpr int kLargestSide = 16384;

    // Nothing when no window can be made; lastError() then says why.
    static std::unique_ptr<RenderDevice> createWindow(const std::string& title, int width,
                                                      int height, bool fullscreen);
    // A software renderer on a surface with no window and no video driver, for headless runs
    // and pixel checks.
    static std::unique_ptr<RenderDevice> createOffscreen(int width, int height);
    static const std::string& lastError();

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // A PNG through the asset files, cached by path; 0 when it cannot be read.
    TextureId loadTexture(const std::string& assetRelativePath);
    // 0xRRGGBBAA per pixel, row 0 at the top; 0 when the pixel count does not match.
    TextureId createTexture(int width, int height, const std::vector<std::uint32_t>& rgba);
    Vec2 textureSize(TextureId texture) const; // pixels; zero for an unknown texture

    void beginFrame(Color clear);
    // Sorts the sprites by sortingOrder, keeping submission order among equals, and keeps them.
    void drawWorld(const Camera2D& camera, std::vector<WorldDraw>& sprites);
    // One window pixel wide, so the overlay stays thin at any scale.
    void drawWire(const Camera2D& camera, const DebugShapes& shapes);
    void drawScreen(const ScreenDraw& draw);
    void drawText(const TextDraw& draw);
    void endFrame(); // presents
    // SDL draw calls the last frame's content issued: sprites, fills, pictures, texts and wire
    // lines; the frame's clears and the view's upscale are not counted. Whatever cannot show
    // (alpha 0, wholly outside the view or the window, under a layer hiding the window) issues
    // none; window-covering layers over an opaque one are one copy of their composed picture.
    int drawCalls() const;

    // Frames per second of the display the window is on; 0 when unknown or offscreen.
    int refreshRate() const;
    Vec2 windowSize() const; // pixels
    Vec2 canvasSize() const; // points, 720 tall
    Vec2 windowToWorld(const Camera2D& camera, Vec2 windowPixel) const;
    Vec2 worldToWindow(const Camera2D& camera, Vec2 world) const;
    Vec2 windowToCanvas(Vec2 windowPixel) const;
    Vec2 canvasToWindow(Vec2 canvasPoint) const;
    float worldHalfWidth(const Camera2D& camera) const;

    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    void handleResize(); // after the window's size changed; beginFrame checks it as well

    // The last presented frame as 0xRRGGBBAA, row 0 at the top, window size. Exact with the
    // software renderer (offscreen, dummy driver); a GPU driver may drop it once presented.
    std::vector<std::uint32_t> readPixels() const;

private:
    struct Impl;
    explicit RenderDevice(std::unique_ptr<Impl> impl);
    static std::unique_ptr<RenderDevice> finishSetup(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

} // namespace sky
