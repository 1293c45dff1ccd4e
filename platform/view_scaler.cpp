/*
 * Turns one window size into a whole-number scale for the world view and a separate scale for the
 * UI canvas, then converts points between window, view, world and canvas. The constructor fixes
 * the numbers once and the conversions just read them. World points go through the pixel-snapped
 * camera centre to view pixels and from there, by scale and offset, to the window; the reverse
 * path undoes the same steps. Canvas points bypass the view and depend on the window's height.
 */
#include "platform/view_scaler.hpp"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// A minimised window reports no size; one pixel keeps every division defined.
constexpr int kSmallestWindowSide = 1;
// A window under half of kViewHeightPixels tall would round to 0, and the view size is divided by
// the scale.
constexpr int kSmallestScale = 1;
// Of the canvas's width for the sides and of its height for the top and bottom: enough for the
// rounded corners and notches of current phones in landscape.
constexpr float kSideInsetFraction = 0.03f;
constexpr float kEdgeInsetFraction = 0.02f;
#ifdef __ANDROID__
constexpr bool kAlwaysTouch = true;
#else
constexpr bool kAlwaysTouch = false;
#endif

// Keeps pixelsPerUnit positive when a camera's half height is zero or negative.
float halfHeightOf(const Camera2D& camera) {
    return camera.halfHeight > 0.0f ? camera.halfHeight : Camera2D::kDefaultHalfHeight;
}

} // namespace

ViewScaler::ViewScaler(int windowWidth, int windowHeight, bool touchScreen)
    : windowWidth_(std::max(windowWidth, kSmallestWindowSide)),
      windowHeight_(std::max(windowHeight, kSmallestWindowSide)),
      touchScreen_(touchScreen || kAlwaysTouch) {
    // The nearest whole number: a crisp picture, and about as much world on every screen.
    scale_ = std::max(
        static_cast<int>(std::lround(static_cast<double>(windowHeight_) / kViewHeightPixels)),
        kSmallestScale);
    // Rounded up so the scaled view covers the window; the sliver over is cropped evenly.
    viewWidth_ = (windowWidth_ + scale_ - 1) / scale_;
    viewHeight_ = (windowHeight_ + scale_ - 1) / scale_;
    // At scale 4 a 1281-pixel window gets 321 view pixels, 1284 on screen, so the offset is -3 / 2
    // = -1: one pixel is cut on the left and two on the right.
    offsetX_ = (windowWidth_ - viewWidth_ * scale_) / 2;
    offsetY_ = (windowHeight_ - viewHeight_ * scale_) / 2;
}

Vec2 ViewScaler::windowSize() const {
    return {static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)};
}

float ViewScaler::canvasScale() const {
    return static_cast<float>(windowHeight_) / kCanvasReferenceHeight;
}

// The height is fixed and the width follows the window's shape: a window twice as wide as tall
// gives a canvas twice kCanvasReferenceHeight wide.
Vec2 ViewScaler::canvasSize() const {
    return {static_cast<float>(windowWidth_) / canvasScale(), kCanvasReferenceHeight};
}

Vec2 ViewScaler::windowToCanvas(Vec2 windowPixel) const {
    return windowPixel * (1.0f / canvasScale());
}

Vec2 ViewScaler::canvasToWindow(Vec2 canvasPoint) const {
    return canvasPoint * canvasScale();
}

SafeInsets ViewScaler::safeInsets() const {
    if (!touchScreen_) {
        return {};
    }
    const Vec2 canvas = canvasSize();
    const float side = canvas.x * kSideInsetFraction;
    const float edge = canvas.y * kEdgeInsetFraction;
    return {side, edge, side, edge};
}

// Uses the nominal kViewHeightPixels, not viewHeight_, so the zoom does not depend on the window
// and a taller view shows more world.
float ViewScaler::pixelsPerUnit(const Camera2D& camera) const {
    return static_cast<float>(kViewHeightPixels) / (2.0f * halfHeightOf(camera));
}

float ViewScaler::worldHalfWidth(const Camera2D& camera) const {
    return static_cast<float>(viewWidth_) / (2.0f * pixelsPerUnit(camera));
}

float ViewScaler::worldHalfHeight(const Camera2D& camera) const {
    return static_cast<float>(viewHeight_) / (2.0f * pixelsPerUnit(camera));
}

// -2.5 gives -2 and 2.5 gives 3, whereas std::round would send -2.5 to -3.
float ViewScaler::snapToPixel(float value) {
    constexpr float kHalfPixel = 0.5f;
    return std::floor(value + kHalfPixel);
}

Vec2 ViewScaler::snappedCentre(const Camera2D& camera) const {
    const float ppu = pixelsPerUnit(camera);
    return {snapToPixel(camera.centre.x * ppu) / ppu, snapToPixel(camera.centre.y * ppu) / ppu};
}

// The centre has to be the snapped one both here and in viewToWorld, or a point sent there and
// back would shift by up to half a view pixel.
Vec2 ViewScaler::worldToView(const Camera2D& camera, Vec2 world) const {
    const float ppu = pixelsPerUnit(camera);
    const Vec2 fromCentre = world - snappedCentre(camera);
    return {static_cast<float>(viewWidth_) / 2.0f + fromCentre.x * ppu,
            static_cast<float>(viewHeight_) / 2.0f - fromCentre.y * ppu};
}

Vec2 ViewScaler::viewToWorld(const Camera2D& camera, Vec2 viewPixel) const {
    const float ppu = pixelsPerUnit(camera);
    const Vec2 fromCentre{(viewPixel.x - static_cast<float>(viewWidth_) / 2.0f) / ppu,
                          (static_cast<float>(viewHeight_) / 2.0f - viewPixel.y) / ppu};
    return snappedCentre(camera) + fromCentre;
}

Vec2 ViewScaler::worldToWindow(const Camera2D& camera, Vec2 world) const {
    const Vec2 view = worldToView(camera, world);
    return {static_cast<float>(offsetX_) + view.x * static_cast<float>(scale_),
            static_cast<float>(offsetY_) + view.y * static_cast<float>(scale_)};
}

Vec2 ViewScaler::windowToWorld(const Camera2D& camera, Vec2 windowPixel) const {
    const Vec2 view{(windowPixel.x - static_cast<float>(offsetX_)) / static_cast<float>(scale_),
                    (windowPixel.y - static_cast<float>(offsetY_)) / static_cast<float>(scale_)};
    return viewToWorld(camera, view);
}

} // namespace sky
