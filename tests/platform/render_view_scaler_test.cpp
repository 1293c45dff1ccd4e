/*
 * Pins down how a window is divided into whole view pixels and how points pass between window,
 * world and canvas. The layout cases fix the sizes, the zoom and corner tests work from the same
 * layouts, and the round trips send a point through a pair of mappings and back. The view grows by
 * a whole scale, while the canvas is 720 points high whatever the window. The last test covers the
 * safe margins, directly and through a World.
 */
#include "platform/render_camera.hpp"
#include "platform/view_scaler.hpp"
#include "platform/world.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

constexpr float kClose = 1e-3f;

struct LayoutCase {
    int windowWidth, windowHeight;
    int viewWidth, viewHeight, scale, offsetX, offsetY;
    float canvasWidth;
};

TEST(RenderViewScaler, FillsTheWindowByWholeNumbersAndTheCanvasByHeight) {
    // A view side is the window's divided by the scale and rounded up: 1600 / 3 gives 534, which
    // covers 1602 pixels, so the view starts at -1 to share the 2 extra. For 1280 the excess is 1
    // pixel and the offset stays 0. The canvas width is 720 times the window's ratio, as in 1366 /
    // 768 * 720 = 1280.625.
    const std::vector<LayoutCase> cases = {
        {1280, 720, 427, 240, 3, 0, 0, 1280.0f},
        {1920, 1080, 480, 270, 4, 0, 0, 1280.0f},
        {2340, 1080, 585, 270, 4, 0, 0, 1560.0f}, // a 19.5:9 phone sees more to the sides
        {2960, 1440, 592, 288, 5, 0, 0, 1480.0f}, // and a 1440 one more above and below too
        {1600, 900, 534, 300, 3, -1, 0, 1280.0f},
        {800, 600, 400, 300, 2, 0, 0, 960.0f},
        {1366, 768, 456, 256, 3, -1, 0, 1280.625f},
        {1081, 811, 361, 271, 3, -1, -1, 959.7040f},
        {720, 1280, 144, 256, 5, 0, 0, 405.0f},
        {100, 50, 100, 50, 1, 0, 0, 1440.0f}, // smaller than the view: one pixel to one
        {0, 0, 1, 1, 1, 0, 0, 720.0f},        // minimised
    };
    for (const LayoutCase& c : cases) {
        const ViewScaler layout(c.windowWidth, c.windowHeight);
        SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight);
        EXPECT_EQ(layout.viewWidth(), c.viewWidth);
        EXPECT_EQ(layout.viewHeight(), c.viewHeight);
        EXPECT_EQ(layout.scale(), c.scale);
        EXPECT_EQ(layout.offsetX(), c.offsetX);
        EXPECT_EQ(layout.offsetY(), c.offsetY);
        EXPECT_NEAR(layout.canvasSize().x, c.canvasWidth, kClose);
        EXPECT_FLOAT_EQ(layout.canvasSize().y, kCanvasReferenceHeight);
        // Covered to every edge, with less than a view pixel cropped.
        const Vec2 window = layout.windowSize();
        // The size comes from the layout, not the case: for 0 by 0, a view of 1 pixel at scale 1
        // passes these checks only if the window counts as 1 by 1.
        EXPECT_GE(layout.viewWidth() * layout.scale(), static_cast<int>(window.x));
        EXPECT_GE(layout.viewHeight() * layout.scale(), static_cast<int>(window.y));
        EXPECT_LT(layout.viewWidth() * layout.scale() - static_cast<int>(window.x), c.scale);
        EXPECT_LT(layout.viewHeight() * layout.scale() - static_cast<int>(window.y), c.scale);
    }
}

TEST(RenderViewScaler, TheWorldSeenFollowsTheViewAndTheCameraZoom) {
    const Camera2D standard;
    EXPECT_FLOAT_EQ(ViewScaler(1280, 720).pixelsPerUnit(standard), kPixelsPerUnit);
    // The view is 427 by 240 pixels at 16 to a world unit, so half of it is 213.5 / 16 = 13.34375
    // units wide and 120 / 16 = 7.5 high.
    EXPECT_FLOAT_EQ(ViewScaler(1280, 720).worldHalfWidth(standard), 13.34375f);
    EXPECT_FLOAT_EQ(ViewScaler(1280, 720).worldHalfHeight(standard), 7.5f);
    EXPECT_FLOAT_EQ(ViewScaler(2340, 1080).worldHalfWidth(standard), 18.28125f);
    EXPECT_FLOAT_EQ(ViewScaler(2340, 1080).worldHalfHeight(standard), 8.4375f);
    EXPECT_FLOAT_EQ(ViewScaler(2960, 1440).worldHalfHeight(standard), 9.0f);
    // Half of the 270 pixel view over 4.21875 units is 135 / 4.21875 = 32 pixels to a unit, twice
    // the standard, so half the width is 240 / 32 = 7.5.
    const Camera2D zoomedIn{{}, 4.21875f};
    EXPECT_FLOAT_EQ(ViewScaler(1920, 1080).pixelsPerUnit(zoomedIn), 32.0f);
    EXPECT_FLOAT_EQ(ViewScaler(1920, 1080).worldHalfWidth(zoomedIn), 7.5f);
    EXPECT_FLOAT_EQ(ViewScaler(1920, 1080).worldHalfHeight(zoomedIn), zoomedIn.halfHeight);
    // A half height of zero cannot be divided by, so the standard pixel density is expected
    // instead.
    const Camera2D broken{{}, 0.0f};
    EXPECT_FLOAT_EQ(ViewScaler(1920, 1080).pixelsPerUnit(broken), kPixelsPerUnit);
}

TEST(RenderViewScaler, TheViewsCornersAreTheCamerasEdges) {
    const Camera2D camera{{2.5f, -1.25f}}; // on the pixel grid, so nothing snaps
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1280, 720}, {2340, 1080}, {800, 600}, {1081, 811}}) {
        const ViewScaler layout(width, height);
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        // The view's edge, not the window's: at 1280 wide it is 427 * 3 = 1281, one pixel beyond
        // the window.
        const float right =
            static_cast<float>(layout.offsetX() + layout.viewWidth() * layout.scale());
        const float top = static_cast<float>(layout.offsetY());
        // World y grows upwards and window y downwards, so adding both halves gives the top right
        // corner.
        const Vec2 corner =
            layout.worldToWindow(camera, camera.centre + Vec2{layout.worldHalfWidth(camera),
                                                              layout.worldHalfHeight(camera)});
        EXPECT_NEAR(corner.x, right, kClose);
        EXPECT_NEAR(corner.y, top, kClose);
        const Vec2 middle = layout.windowToWorld(
            camera, {(static_cast<float>(layout.offsetX()) + right) / 2.0f,
                     top + static_cast<float>(layout.viewHeight() * layout.scale()) / 2.0f});
        EXPECT_NEAR(middle.x, camera.centre.x, kClose);
        EXPECT_NEAR(middle.y, camera.centre.y, kClose);
    }
}

TEST(RenderViewScaler, WindowWorldAndCanvasRoundTrip) {
    // A centre such as 3.3 falls between pixels (3.3 * 16 = 52.8). Both mappings must snap it
    // alike, or the point would come back shifted by a part of a view pixel.
    const std::vector<Camera2D> cameras = {Camera2D{}, Camera2D{{3.3f, -2.7f}},
                                           Camera2D{{-40.1f, 12.0f}, 4.0f}};
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{
             {1280, 720}, {1920, 1080}, {2340, 1080}, {800, 600}, {100, 50}, {1081, 811}}) {
        const ViewScaler layout(width, height);
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        for (const Vec2 pixel : {Vec2{0, 0}, Vec2{w - 1, h - 1}, Vec2{w / 2, h / 3}}) {
            SCOPED_TRACE(testing::Message()
                         << width << "x" << height << " at " << pixel.x << "," << pixel.y);
            for (const Camera2D& camera : cameras) {
                const Vec2 back = layout.worldToWindow(camera, layout.windowToWorld(camera, pixel));
                EXPECT_NEAR(back.x, pixel.x, kClose);
                EXPECT_NEAR(back.y, pixel.y, kClose);
            }
            const Vec2 back = layout.canvasToWindow(layout.windowToCanvas(pixel));
            EXPECT_NEAR(back.x, pixel.x, kClose);
            EXPECT_NEAR(back.y, pixel.y, kClose);
        }
        const Vec2 farCorner = layout.windowToCanvas(layout.windowSize());
        EXPECT_NEAR(farCorner.x, layout.canvasSize().x, kClose);
        EXPECT_NEAR(farCorner.y, layout.canvasSize().y, kClose);
    }
}

TEST(RenderViewScaler, ACameraBetweenPixelsMapsLikeTheNearestPixel) {
    const ViewScaler layout(1920, 1080);
    const Vec2 sprite{1.0f, 2.0f};
    const Vec2 onGrid = layout.worldToWindow(Camera2D{{0.0f, 0.0f}}, sprite);
    // 0.4 of a view pixel rounds back to the centre at zero, so the results must be equal exactly
    // and not just nearly.
    const float underHalfAPixel = 0.4f / kPixelsPerUnit;
    const Vec2 nearby = layout.worldToWindow(Camera2D{{underHalfAPixel, -underHalfAPixel}}, sprite);
    EXPECT_EQ(nearby, onGrid);
    // 0.6 rounds up to a whole view pixel, which is 4 window pixels here. The sprite moves left as
    // the camera goes right.
    const float overHalfAPixel = 0.6f / kPixelsPerUnit;
    const Vec2 moved = layout.worldToWindow(Camera2D{{overHalfAPixel, 0.0f}}, sprite);
    EXPECT_FLOAT_EQ(moved.x, onGrid.x - static_cast<float>(layout.scale()));
}

TEST(RenderViewScaler, TouchScreensKeepButtonsOffTheirCornersAndNotches) {
    EXPECT_EQ(ViewScaler(2340, 1080).safeInsets(), SafeInsets{}) << "a desktop window";
    // On a touch screen the side margins are 3% of the canvas width, 46.8 points of 1560, and
    // those at top and bottom 2% of its height, 14.4 of 720.
    const SafeInsets phone = ViewScaler(2340, 1080, true).safeInsets();
    EXPECT_NEAR(phone.left, 1560.0f * 0.03f, kClose);
    EXPECT_NEAR(phone.right, phone.left, kClose);
    EXPECT_NEAR(phone.top, 720.0f * 0.02f, kClose);
    EXPECT_NEAR(phone.bottom, phone.top, kClose);
    World world;
    // Set before the size, so the check below fails if a resize drops the flag.
    world.setTouchScreen(true);
    world.setWindowSize(1280, 720);
    EXPECT_NEAR(world.viewport().safeInsets().left, 1280.0f * 0.03f, kClose)
        << "a resized window is still on the touch screen";
}

} // namespace
} // namespace sky
