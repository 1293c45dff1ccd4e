#include "enemies/enemy_health.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_registry.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;

constexpr float kPixel = 1.0f / static_cast<float>(test::kTilePixels);
// Box2D keeps two touching boxes about this far apart: their skins, less its slop.
constexpr float kTouchGap = 0.02f;
constexpr int kMarginFrames = 1;
constexpr float kFarGap = 3.0f; // beyond any enemy's sight

// A floor between two walls, long enough for a walker to walk a while without turning. The player
// starts on it at kStartColumn; an enemy is placed `tilesRight` of the start, a tile above the
// floor, so that it drops onto it.
constexpr int kArenaWidth = 44;
constexpr int kStartColumn = 3;
constexpr int kFloorRow = 3;
constexpr int kEnemyLift = 1;

json arena(const std::string& kind, int tilesRight) {
    const std::string open = "#" + std::string(kArenaWidth - 2, '.') + "#";
    const auto column = [](int c) { return static_cast<float>(c * test::kTilePixels); };
    const Vec2 enemy{column(kStartColumn + tilesRight) + column(1) / 2.0f,
                     column(kFloorRow - kEnemyLift)};
    return test::tiledMap(
        {open, open, open, std::string(kArenaWidth, '#')},
        {test::startOn(kStartColumn, kFloorRow - 1), test::point(2, kind, enemy, "enemy")},
        "tiles_stage1");
}

// Every prefab of the registry whose object is an enemy, so a kind added later is held to the
// same rules.
std::vector<std::string> enemyKinds() {
    test::HeadlessWorld scratch;
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, scratch.sprites);
    const TiledMap map;
    std::vector<std::string> kinds;
    for (const Prefab& prefab : prefabs.prefabs()) {
        MapObject placed;
        placed.type = prefab.name;
        World::BuildScope build(scratch.world);
        GameObject& o = scratch.world.createObject(prefab.name);
        prefab.build(o, prefabs.settingsFor(map, placed));
        if (o.getComponent<EnemyHealth>()) {
            kinds.push_back(prefab.name);
        }
    }
    return kinds;
}

// Horizontal space between two boxes that share some height, or nothing when they do not.
std::optional<float> gapBetween(const Rect& a, const Rect& b) {
    if (a.y >= b.y + b.h || b.y >= a.y + a.h) {
        return std::nullopt;
    }
    return std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
}

// ---------------------------------------------------------------- running into an enemy

constexpr int kHoldFrom = 10;
constexpr int kMostFramesToTouch = 120;
constexpr int kPushFrames = 60;
constexpr int kEnemyTilesRight = 3;

// The player runs into the enemy from frame 10, the right key held: the hit box is hurt in the
// step the bodies touch, and the enemy, standing to strike, is not shoved along.
void runInto(const std::string& kind) {
    GameLevel level(arena(kind, kEnemyTilesRight));
    level.frames(kHoldFrom);
    level.hold("right");
    GameObject& player = level.player();
    GameObject& enemy = level.object("enemy");
    const auto gap = [&] {
        return gapBetween(GameLevel::solidBounds(player), GameLevel::solidBounds(enemy));
    };
    std::int64_t touch = -1;
    for (int i = 0; i < kMostFramesToTouch && touch < 0; ++i) {
        level.frames(1);
        if (gap().value_or(kFarGap) <= kTouchGap) {
            touch = level.frame();
        }
    }
    ASSERT_GE(touch, 0) << "the player never reached the enemy";
    const std::int64_t hurt = level.firstFrameOf("player_hurt");
    ASSERT_GE(hurt, 0) << "the touch did not hurt";
    // The box is a little wider than the player: it may meet the enemy a step early, never late.
    EXPECT_LE(hurt, touch);
    EXPECT_GE(hurt, touch - kMarginFrames);

    const float heldAt = enemy.transform().position().x;
    level.frames(kPushFrames);
    EXPECT_NEAR(enemy.transform().position().x, heldAt, kPixel) << "the player shoved it";
    EXPECT_LE(gap().value_or(kFarGap), kTouchGap) << "the player no longer presses against it";
}

TEST(RunningIntoAnEnemyTest, HurtsAtTheTouchAndTheEnemyHoldsItsGround) {
    const std::vector<std::string> kinds = enemyKinds();
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        runInto(kind);
    }
}

} // namespace
} // namespace sky
