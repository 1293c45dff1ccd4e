#pragma once

#include "platform/math.hpp"
#include "platform/render_camera.hpp"

namespace sky {

// Canvas points to keep clear on each side of the canvas.
struct SafeInsets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const SafeInsets&) const = default;
};

// Where the low-resolution world view and the UI canvas sit in a window. The view is scaled by
// the whole number nearest to the window's height over kViewHeightPixels and made just large
// enough to cover the window at that scale, so any screen is filled to its edges: a taller or
// wider screen sees more of the world, never bars. Less than one view pixel is cropped on a side.
// Window coordinates are pixels from the top-left, y down; the view's are the same at view
// resolution; the world's y points up.
class ViewScaler {
public:
    ViewScaler(int windowWidth, int windowHeight, bool touchScreen = false);

    Vec2 windowSize() const;
    int viewWidth() const { return viewWidth_; }
    int viewHeight() const { return viewHeight_; }
    int scale() const { return scale_; }
    // The window pixel of the view's top-left corner; negative when the view is cropped.
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }

    float canvasScale() const; // window pixels per canvas point
    Vec2 canvasSize() const;
    Vec2 windowToCanvas(Vec2 windowPixel) const;
    Vec2 canvasToWindow(Vec2 canvasPoint) const;
    // Phones round their corners and cut notches into the screen; buttons kept inside these
    // margins stay reachable. A desktop window has none. SDL2 reports no safe area, so touch
    // screens (Android, or --touch) get fixed margins.
    bool touchScreen() const { return touchScreen_; }
    SafeInsets safeInsets() const;

    // View pixels per world unit; a camera without a positive half height gets the default one.
    float pixelsPerUnit(const Camera2D& camera) const;
    // Half the world the view shows; the camera's half height sets the zoom, the window the rest.
    float worldHalfWidth(const Camera2D& camera) const;
    float worldHalfHeight(const Camera2D& camera) const;
    Vec2 worldToView(const Camera2D& camera, Vec2 world) const;
    Vec2 viewToWorld(const Camera2D& camera, Vec2 viewPixel) const;
    Vec2 worldToWindow(const Camera2D& camera, Vec2 world) const;
    Vec2 windowToWorld(const Camera2D& camera, Vec2 windowPixel) const;

    // Nearest whole pixel, halves rounding up on both sides of zero, so things that share a
    // fraction all move the same way.
    static float snapToPixel(float value);

private:
    // The camera moved to the view's pixel grid, so sprites snapped to that grid keep their
    // distances to each other while it scrolls.
    Vec2 snappedCentre(const Camera2D& camera) const;

    int windowWidth_;
    int windowHeight_;
    int viewWidth_;
    int viewHeight_;
    int scale_;
    int offsetX_;
    int offsetY_;
    bool touchScreen_;
};

} // namespace sky
