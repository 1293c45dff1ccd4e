/*
 * Checks at many screen sizes that the first level fills the picture and that its controls stay
 * within reach. One test runs the real program with touch controls, loads the screenshot it wrote
 * and counts black pixels along the four edges. The other builds the same level inside the test
 * process, runs a frame and compares the rectangles of the active images with the canvas less its
 * safe insets. Both run once for each size in the table.
 */
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

using test::runSkyvale;
using test::TempFolder;

struct ScreenSize {
    int width;
    int height;
};

// Phones and monitors of many shapes, the awkward heights among them (a scale of 5 on 1440).
constexpr ScreenSize kScreens[] = {
    {2960, 1440}, {3200, 1440}, {2560, 1440}, {1920, 1200}, {1600, 900}, {1440, 900},
    {1024, 600},  {640, 360},   {2340, 1080}, {2400, 1080}, {1280, 720}, {1920, 1080},
};

// Gives test names such as 2960x1440, so a size may stand in the table only once.
std::string named(const testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class ScreenFillTest : public testing::TestWithParam<ScreenSize> {};

// Pure black is no colour of the game's art or sky: on an edge of the screen it is a bar.
TEST_P(ScreenFillTest, TheFirstLevelReachesEveryEdgeOfTheScreen) {
    const auto [width, height] = GetParam();
    TempFolder data;
    const std::string shot = data.quoted("shot.png");
    const auto run =
        runSkyvale("--headless --touch --level 0 --data-dir " + data.quoted() + " --window-size " +
                   std::to_string(width) + "x" + std::to_string(height) + " --screenshot " + shot +
                   " --at-seconds 1");
    ASSERT_EQ(run.status, 0) << run.out;
    SDL_Surface* loaded = IMG_Load((data.path() / "shot.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts red, green, blue and alpha in this byte order on any machine, whatever format
    // the PNG was loaded in; the pixel check below relies on it.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr) << SDL_GetError();
    // The loops below index by the requested size, so a smaller picture must stop the test here,
    // before they read past its pixels.
    ASSERT_EQ(image->w, width);
    ASSERT_EQ(image->h, height);
    const auto black = [image](int x, int y) {
        // Rows are pitch bytes apart, which can be more than width times 4.
        const auto* row = static_cast<const Uint8*>(image->pixels) + y * image->pitch;
        const Uint8* p = row + x * 4;
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    struct Edge {
        const char* name;
        int blackPixels;
    };
    Edge edges[] = {{"top", 0}, {"bottom", 0}, {"left", 0}, {"right", 0}};
    for (int x = 0; x < width; ++x) {
        // A black pixel adds 1 and any other 0. The indices follow the order of the edges array,
        // and a corner pixel counts for both of its edges.
        edges[0].blackPixels += black(x, 0);
        edges[1].blackPixels += black(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        edges[2].blackPixels += black(0, y);
        edges[3].blackPixels += black(width - 1, y);
    }
    SDL_FreeSurface(image);
    for (const Edge& edge : edges) {
        EXPECT_EQ(edge.blackPixels, 0) << "black pixels along the " << edge.name << " edge";
    }
}

// Every picture and button of the game's HUD and touch controls lies on the screen, and inside
// a phone's safe area.
TEST_P(ScreenFillTest, TheHudAndTheTouchButtonsStayInsideTheSafeArea) {
    const auto [width, height] = GetParam();
    test::HeadlessWorld headless;
    World& world = headless.world;
    // Touch and window size are set before the scene is loaded, and the frame runs before any
    // rectangle is read.
    world.setTouchScreen(true);
    world.setWindowSize(width, height);
    RunOptions options;
    options.touch = true;
    options.level = 0;
    world.loadScene(scenes::setUpGame(world, options));
    world.applyPendingSceneLoad();
    headless.frames(1);
    const Vec2 canvas = world.viewport().canvasSize();
    const SafeInsets safe = world.viewport().safeInsets();
    GameObject* hud = world.find("Game canvas");
    ASSERT_NE(hud, nullptr);
    int checked = 0;
    for (const Image* image : hud->getComponentsInChildren<Image>()) {
        if (!image->isActiveAndEnabled()) {
            continue;
        }
        const Rect r = image->gameObject().getComponent<RectTransform>()->rect();
        SCOPED_TRACE(image->gameObject().name());
        EXPECT_GE(r.x, safe.left);
        EXPECT_GE(r.y, safe.top);
        // Touching the border is allowed: on a canvas 1920 wide with a right inset of 100, an
        // image may end at 1820 but not beyond.
        EXPECT_LE(r.x + r.w, canvas.x - safe.right);
        EXPECT_LE(r.y + r.h, canvas.y - safe.bottom);
        ++checked;
    }
    // Without this the test would pass when the canvas had no active image at all.
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFillTest, testing::ValuesIn(kScreens), named);

} // namespace
} // namespace sky
