#include "platform/rigidbody2d.hpp"
#include "platform/run_options.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

constexpr int kWidth = 40;
constexpr int kStartColumn = 10;
constexpr int kFloorRow = 5; // the row the player's feet stand in
constexpr int kBatCard = 6;
constexpr int kTurretCard = 8;
constexpr int kJumpFrames = 90; // a jump and its landing

// A flat floor between two walls with the start and `objects`, played by the demo player.
GameLevel demoOn(json objects) {
    const std::string open = "#" + std::string(kWidth - 2, '.') + "#";
    json all = json::array({tiled::startOn(kStartColumn, kFloorRow)});
    for (json& o : objects) {
        all.push_back(std::move(o));
    }
    RunOptions options;
    options.autoplay = true;
    return GameLevel(tiled::tiledMap({open, open, open, open, open, open, std::string(kWidth, '#')},
                                     all, "tiles_stage1"),
                     nullptr, options);
}

Vec2 cell(int column, int row) {
    return {static_cast<float>(column * tiled::kPixels + tiled::kPixels / 2),
            static_cast<float>(row * tiled::kPixels + tiled::kPixels / 2)};
}

int count(const GameLevel& level, const std::string& event, int card) {
    int n = 0;
    for (const json& e : level.events(event)) {
        n += e.value("index", -1) == card ? 1 : 0;
    }
    return n;
}

// A bat coming from behind while the demo stands (on a hint's wait) is met with the blade: the
// demo turns round and strikes it dead.
TEST(AutoPlayerFightTest, TurnsRoundOnABatComingFromBehind) {
    json wait = tiled::rect(2, "RouteHint",
                            {static_cast<float>((kStartColumn - 1) * tiled::kPixels),
                             static_cast<float>((kFloorRow - 1) * tiled::kPixels),
                             static_cast<float>(3 * tiled::kPixels),
                             static_cast<float>(2 * tiled::kPixels)});
    wait["properties"] = json::array({tiled::property("action", "string", "wait"),
                                      tiled::property("seconds", "float", 10.0),
                                      tiled::property("everyVisit", "bool", false)});
    GameLevel level = demoOn(
        json::array({wait, tiled::point(3, "Bat", cell(kStartColumn - 4, kFloorRow - 1), "bat")}));
    level.seconds(6.0f);
    EXPECT_EQ(count(level, "enemy_killed", kBatCard), 1);
    EXPECT_LE(level.events("player_hurt").size(), 1u) << "at most the bat's first strike";
}

// Coming down past an enemy it jumped (a turret at its post, here on a hint) it does not turn round
// in the air, which would carry it back into the enemy.
TEST(AutoPlayerFightTest, DoesNotTurnRoundInTheAirPastAnEnemy) {
    json jump =
        tiled::rect(2, "RouteHint",
                    {static_cast<float>((kStartColumn + 1) * tiled::kPixels),
                     static_cast<float>((kFloorRow - 1) * tiled::kPixels),
                     static_cast<float>(tiled::kPixels), static_cast<float>(2 * tiled::kPixels)});
    jump["properties"] = json::array({tiled::property("action", "string", "jump")});
    GameLevel level = demoOn(json::array(
        {jump, tiled::point(3, "HornedGoblin", cell(kStartColumn + 6, kFloorRow), "turret")}));
    const auto* body = level.player().getComponent<Rigidbody2D>();
    float leftmost = 0.0f;
    for (int frame = 0; frame < kJumpFrames; ++frame) {
        level.frames(1);
        leftmost = std::min(leftmost, body->velocity().x);
    }
    ASSERT_FALSE(level.events("jump").empty());
    EXPECT_GE(leftmost, 0.0f);
}

// A turret shooting along the floor at the demo running to it: each bone is jumped, none hurts.
TEST(AutoPlayerFightTest, JumpsTheBonesOfATurretAhead) {
    GameLevel level = demoOn(
        json::array({tiled::point(2, "HornedGoblin", cell(kStartColumn + 20, kFloorRow), "turret",
                                  json::array({tiled::property("direction", "float", -1.0)}))}));
    level.seconds(3.0f);
    ASSERT_GE(count(level, "enemy_attack", kTurretCard), 1) << "it shot";
    EXPECT_TRUE(level.events("player_hurt").empty());
    EXPECT_FALSE(level.events("jump").empty());
}

} // namespace
} // namespace sky
