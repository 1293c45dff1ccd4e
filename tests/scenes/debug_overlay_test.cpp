#include "enemies/enemy_kit.hpp"
#include "enemies/enemy_movement.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_movement.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

constexpr float kNear = 1e-4f;
constexpr int kArenaWidth = 20;
constexpr int kStartColumn = 3;
constexpr int kFloorRow = 3;
constexpr int kWalkerColumn = 9;
constexpr int kSettleFrames = 30;
constexpr int kFacingLeftFrames = 10;
// The walker's down ray leans this far forward per unit down.
constexpr float kDownRayLean = 0.25f;

// A floor between walls: the player at its start and a walker a few tiles to the right, well
// inside its activity radius so the walker walks and faces as it does in play.
json arena() {
    const std::string open = "#" + std::string(kArenaWidth - 2, '.') + "#";
    const auto column = [](int c) { return static_cast<float>(c * tiled::kPixels); };
    const Vec2 walker{column(kWalkerColumn) + column(1) / 2.0f, column(kFloorRow - 1)};
    return tiled::tiledMap(
        {open, open, open, std::string(kArenaWidth, '#')},
        {tiled::startOn(kStartColumn, kFloorRow - 1), tiled::point(2, "Slime", walker, "walker")},
        "tiles_stage1");
}

bool near(Vec2 a, Vec2 b) {
    return (a - b).length() < kNear;
}

int circlesAt(const DebugShapes& shapes, Vec2 centre, float radius, Color colour) {
    int found = 0;
    for (const DebugShapes::Circle& c : shapes.circles) {
        found +=
            near(c.centre, centre) && std::abs(c.radius - radius) < kNear && c.colour == colour;
    }
    return found;
}

int segmentsAlong(const DebugShapes& shapes, Vec2 from, Vec2 to) {
    int found = 0;
    for (const DebugShapes::Segment& s : shapes.segments) {
        found += near(s.from, from) && near(s.to, to);
    }
    return found;
}

// The real walker and player of a level describe what they cast, where they cast it now.
TEST(DebugOverlayTest, TheWalkerAndThePlayerDescribeTheirCirclesAndRays) {
    GameLevel level(arena());
    level.frames(kSettleFrames);
    // Facing left, so a strike point that ignores the facing is caught.
    level.hold("left");
    level.frames(kFacingLeftFrames);

    GameObject& walkerObject = level.object("walker");
    const auto& walker = *walkerObject.getComponent<EnemyMovement>();
    const Vec2 at = walkerObject.transform().position();
    const float facing = walkerObject.getComponent<SpriteRenderer>()->flipX ? -1.0f : 1.0f;
    const GameObject& playerObject = level.player();
    const auto& player = *playerObject.getComponent<PlayerMovement>();
    const Vec2 playerAt = playerObject.transform().position();

    DebugShapes shapes;
    collectDebugShapes(level.world, shapes);

    EXPECT_EQ(circlesAt(shapes, at, enemy_kit::kActivityRadius, enemy_kit::kActivityColour), 1);
    EXPECT_EQ(circlesAt(shapes, at + Vec2{walker.attackOffset * facing, 0.0f}, walker.attackRange,
                        enemy_kit::kAttackColour),
              1);
    EXPECT_EQ(
        segmentsAlong(shapes, at - Vec2{walker.RCPlength, 0.0f}, at + Vec2{walker.RCPlength, 0.0f}),
        1);
    EXPECT_EQ(segmentsAlong(shapes, at, at + Vec2{walker.RCSlength * facing, 0.0f}), 1);
    const Vec2 lean{kDownRayLean * facing, -1.0f};
    EXPECT_EQ(segmentsAlong(shapes, at, at + lean * (walker.RCDlength / lean.length())), 1);
    int playerCircles = 0;
    for (const DebugShapes::Circle& c : shapes.circles) {
        playerCircles += near(c.centre, playerAt - Vec2{player.attackOffset, 0.0f}) &&
                         std::abs(c.radius - player.attackRange) < kNear;
    }
    EXPECT_EQ(playerCircles, 1);
    // Nothing else in the arena describes a shape.
    EXPECT_EQ(shapes.circles.size(), 3u);
    EXPECT_EQ(shapes.segments.size(), 3u);
}

// A switched-off walker is not asked: the overlay shows what runs.
TEST(DebugOverlayTest, ADisabledComponentDescribesNothing) {
    GameLevel level(arena());
    level.frames(1);
    level.object("walker").getComponent<EnemyMovement>()->setEnabled(false);
    level.player().getComponent<PlayerMovement>()->setEnabled(false);

    DebugShapes shapes;
    shapes.circle({}, 1.0f, Color::white()); // what a previous frame left is dropped
    collectDebugShapes(level.world, shapes);

    EXPECT_TRUE(shapes.circles.empty());
    EXPECT_TRUE(shapes.segments.empty());
}

} // namespace
} // namespace sky
