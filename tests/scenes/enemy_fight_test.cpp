#include "enemies/enemy_health.hpp"
#include "enemies/ranged_enemy_movement.hpp"
#include "platform/animator.hpp"
#include "platform/rigidbody2d.hpp"
#include "progress/progress_keys.hpp"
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

constexpr float kPixel = 1.0f / static_cast<float>(test::tiled::kPixels);
// Box2D keeps two touching boxes about this far apart: their skins, less its slop.
constexpr float kTouchGap = 0.02f;
constexpr int kMarginFrames = 1;
constexpr float kFarGap = 3.0f; // beyond any enemy's sight
constexpr const char* kAttack = "Attack";

// A floor between two walls, long enough for a walker to walk a while without turning. The player
// starts on it at kStartColumn; an enemy is placed `tilesRight` of the start, a tile above the
// floor, so that it drops onto it.
constexpr int kArenaWidth = 44;
constexpr int kStartColumn = 3;
constexpr int kFloorRow = 3;
constexpr int kEnemyLift = 1;

json arena(const std::string& kind, int tilesRight) {
    const std::string open = "#" + std::string(kArenaWidth - 2, '.') + "#";
    const auto column = [](int c) { return static_cast<float>(c * test::tiled::kPixels); };
    const Vec2 enemy{column(kStartColumn + tilesRight) + column(1) / 2.0f,
                     column(kFloorRow - kEnemyLift)};
    return test::tiled::tiledMap({open, open, open, std::string(kArenaWidth, '#')},
                                 {test::tiled::startOn(kStartColumn, kFloorRow - 1),
                                  test::tiled::point(2, kind, enemy, "enemy")},
                                 "tiles_stage1");
}

// Every prefab of the registry whose object is an enemy on its feet (a body that falls), so a
// ground kind added later is held to the same rules. A flyer is never run into or stood behind
// like this: it comes to the player through the air, and its own tests hold it to its rules.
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
        const auto* body = o.getComponent<Rigidbody2D>();
        const bool falls = body && body->bodyType() == BodyType::Dynamic;
        if (o.getComponent<EnemyHealth>() && falls) {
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

// ---------------------------------------------------------------- reach

// The player stands still behind a walking enemy, `gap` from its back: whether the enemy starts a
// strike at it, and whether that strike lands. Behind it, an enemy that does not see the player
// walks away rather than up to it, so the farther the player stands, the less it is attacked.
// Every hit counts, so a touch of the hit box as the player arrives cannot hide the strike.
struct Standoff {
    bool attacked = false;
    bool hurt = false;
};

constexpr int kEnemyFarRight = 14; // out of sight of the start, well inside the activity radius
constexpr int kSettleFrames = 40;  // it lands and walks
constexpr int kWatchFrames = 60;   // long enough for any wind-up
constexpr int kStrikeFrames = 60;  // from the "Attack" trigger to the blow
constexpr int kBisections = 12;
constexpr int kNearerGaps = 4;

Standoff standBehind(const std::string& kind, float gap) {
    GameLevel level(arena(kind, kEnemyFarRight));
    level.prefs.SetFloat(progress::kInvincibility, 0.0f);
    GameObject& player = level.player();
    level.frames(kSettleFrames - 1);
    GameObject& enemy = level.object("enemy");
    const float before = enemy.transform().position().x;
    level.frames(1);
    const bool walksLeft = enemy.transform().position().x < before;
    const Rect body = GameLevel::solidBounds(enemy);
    const float halfPlayer = GameLevel::solidBounds(player).w / 2.0f;
    const float x = walksLeft ? body.x + body.w + gap + halfPlayer : body.x - gap - halfPlayer;
    player.transform().setPosition({x, player.transform().position().y});

    const Animator& anim = *enemy.getComponent<Animator>();
    Standoff seen;
    for (int i = 0; i < kWatchFrames && !seen.attacked; ++i) {
        level.frames(1);
        seen.attacked = anim.GetTrigger(kAttack);
    }
    if (!seen.attacked) {
        return seen;
    }
    const std::int64_t attack = level.frame();
    level.frames(kStrikeFrames);
    const auto hurts = level.events("player_hurt");
    seen.hurt = std::any_of(hurts.begin(), hurts.end(), [attack](const json& e) {
        return e["frame"].get<std::int64_t>() > attack;
    });
    return seen;
}

// Wherever an enemy stops and strikes at a player standing still, the strike lands: at its
// touch, at the farthest distance it sees, found by bisection, and between them.
void strikeAtStillPlayer(const std::string& kind) {
    ASSERT_TRUE(standBehind(kind, kTouchGap).attacked) << "it never strikes at a player";
    ASSERT_FALSE(standBehind(kind, kFarGap).attacked) << "it sees farther than the test looks";
    float seen = kTouchGap;
    float unseen = kFarGap;
    for (int i = 0; i < kBisections; ++i) {
        const float middle = (seen + unseen) / 2.0f;
        (standBehind(kind, middle).attacked ? seen : unseen) = middle;
    }
    for (int i = 0; i <= kNearerGaps; ++i) {
        const float gap = kTouchGap + (seen - kTouchGap) * static_cast<float>(i) / kNearerGaps;
        SCOPED_TRACE(testing::Message() << "the player " << gap << " behind it");
        const Standoff standoff = standBehind(kind, gap);
        EXPECT_TRUE(standoff.attacked);
        EXPECT_TRUE(standoff.hurt) << "the strike fell short";
    }
}

// A kind that only shoots along a fixed line strikes no circle; its shots have tests of their own.
bool onlyShoots(const std::string& kind) {
    GameLevel level(arena(kind, kEnemyFarRight));
    level.frames(1);
    return level.object("enemy").getComponent<RangedEnemyMovement>() != nullptr;
}

TEST(EnemyReachTest, EveryStrikeAtAStillPlayerLands) {
    const std::vector<std::string> kinds = enemyKinds();
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        if (!onlyShoots(kind)) {
            strikeAtStillPlayer(kind);
        }
    }
}

} // namespace
} // namespace sky
