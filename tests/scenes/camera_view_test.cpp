#include "platform/camera.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::GameLevel;
namespace tiled = test::tiled;

constexpr int kMapWidth = 60;
constexpr int kSkyRows = 18;
// A floor shallower than the view's lower half, and one deeper.
constexpr int kShallowFloor = 2;
constexpr int kDeepFloor = 10;
constexpr float kClose = 1e-4f;

// A wide floor under open sky between two walls; the player stands on the floor at `column`.
nlohmann::json meadow(int column, int floorRows) {
    std::vector<std::string> rows(kSkyRows, "#" + std::string(kMapWidth - 2, '.') + "#");
    rows.insert(rows.end(), static_cast<std::size_t>(floorRows), std::string(kMapWidth, '#'));
    return tiled::tiledMap(rows, nlohmann::json::array({tiled::startOn(column, kSkyRows - 1)}),
                           "tiles_stage1");
}

// The world the camera shows, as the drawing sees it.
struct View {
    float left, right, bottom, top;
};

View viewOf(const Camera& camera) {
    const Vec2 c = camera.transform().position();
    return {c.x - camera.halfWidth(), c.x + camera.halfWidth(), c.y - camera.halfHeight(),
            c.y + camera.halfHeight()};
}

// The player starts standing at the origin, so the map's own edges follow from its column.
struct MapEdges {
    float left, right, bottom;
};

MapEdges edgesFor(int column, int floorRows) {
    const float startX = static_cast<float>(column) + 0.5f;
    return {-startX, static_cast<float>(kMapWidth) - startX, -static_cast<float>(floorRows)};
}

// Wherever the player starts and whichever way it runs, no frame shows beyond the map's sides or
// below its bottom; the sky above is open.
TEST(CameraViewTest, NoFrameShowsOutsideTheMapButTheSky) {
    struct Case {
        const char* label;
        int column;
        const char* key;
    };
    const Case cases[] = {
        {"starting by the left wall, running left", 1, "left"},
        {"starting by the left wall, running right", 1, "right"},
        {"starting by the right wall, running right", kMapWidth - 2, "right"},
        {"starting in the middle, running left", kMapWidth / 2, "left"},
    };
    constexpr int kRunFrames = 420;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameLevel level(meadow(c.column, kShallowFloor));
        const Camera& camera = *Camera::main(level.world);
        const MapEdges map = edgesFor(c.column, kShallowFloor);
        level.hold(c.key);
        bool touchedSide = false;
        for (int f = 0; f < kRunFrames; ++f) {
            level.frames(1);
            const View v = viewOf(camera);
            ASSERT_GE(v.left, map.left - kClose) << "frame " << level.frame();
            ASSERT_LE(v.right, map.right + kClose) << "frame " << level.frame();
            ASSERT_GE(v.bottom, map.bottom - kClose) << "frame " << level.frame();
            touchedSide = touchedSide || std::abs(v.left - map.left) < kClose ||
                          std::abs(v.right - map.right) < kClose;
        }
        EXPECT_TRUE(touchedSide) << "the view reached a side of the map and stopped there";
        EXPECT_NEAR(viewOf(camera).bottom, map.bottom, kClose)
            << "the floor's bottom is the view's";
    }
}

// Standing still in the middle, the camera rests at the player plus its offset.
TEST(CameraViewTest, AtRestTheCameraKeepsItsOffsetAboveThePlayer) {
    GameLevel level(meadow(kMapWidth / 2, kDeepFloor));
    level.seconds(3.0f);
    const Vec2 camera = Camera::main(level.world)->transform().position();
    const Vec2 player = level.player().transform().position();
    EXPECT_NEAR(camera.x, player.x, 1e-2f);
    EXPECT_NEAR(camera.y, player.y + 2.0f, 1e-2f);
}

// A double jump from the floor: in every frame until the landing the floor the player will land
// on is in the view, with at least a tile of it showing.
TEST(CameraViewTest, TheGroundStaysInViewThroughADoubleJump) {
    constexpr int kSecondJumpFrame = 24;
    constexpr int kGiveUpFrames = 300;
    constexpr float kFloorShown = 1.0f;
    GameLevel level(meadow(kMapWidth / 2, kDeepFloor));
    level.seconds(1.0f);
    const Camera& camera = *Camera::main(level.world);
    const float floorTop = level.player().transform().position().y;
    float highest = floorTop;
    bool landed = false;
    for (int f = 0; f < kGiveUpFrames && !landed; ++f) {
        const bool press = f == 0 || f == kSecondJumpFrame;
        level.world.input().setKey("space", press);
        level.frames(1);
        const float y = level.player().transform().position().y;
        highest = std::max(highest, y);
        EXPECT_LE(viewOf(camera).bottom, floorTop - kFloorShown)
            << "frame " << f << " of the jump, the player " << y - floorTop << " up";
        landed = f > kSecondJumpFrame && y <= floorTop + kClose;
    }
    EXPECT_TRUE(landed);
    // Else a camera held at the player plus its offset would have kept the floor in view too.
    constexpr float kOffsetUp = 2.0f;
    EXPECT_GT(highest - floorTop, camera.halfHeight() - kOffsetUp - kFloorShown)
        << "the jump went that high";
}

} // namespace
} // namespace sky
