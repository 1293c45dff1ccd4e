/*
 * Checks that birds placed on a map come out as pure scenery with the flight and look the map asks
 * for. A small map built in memory holds three birds that differ only in position and properties:
 * one sets everything, one only its look and one nothing. The level is loaded from it and played
 * for a frame, then each bird's components are compared with the map's values or the class
 * defaults.
 */
#include "enemies/bird_ai.hpp"
#include "platform/animator.hpp"
#include "platform/collider2d.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

constexpr float kFlySpeed = 4.5f;
constexpr float kMovementRange = 1.25f;

json birds() {
    const std::string open = "#" + std::string(10, '.') + "#";
    // Turns a tile column into map pixels, one tile down from the top, so column 3 gives three
    // times kPixels across.
    const auto at = [](int column) {
        return Vec2{static_cast<float>(column * tiled::kPixels),
                    static_cast<float>(tiled::kPixels)};
    };
    // Three open rows of twelve tiles stand over a solid floor of the same width; the rows must
    // stay equally long. The red bird's lone property is wrapped in json::array because a single
    // braced json value may be taken as the value itself, not as a list of one.
    return tiled::tiledMap(
        {open, open, open, std::string(12, '#')},
        {tiled::startOn(1, 2),
         tiled::point(2, "Bird", at(3), "blue",
                      {tiled::property("FlySpeed", "float", kFlySpeed),
                       tiled::property("movementRange", "float", kMovementRange),
                       tiled::property("look", "string", "blue")}),
         tiled::point(3, "Bird", at(5), "red",
                      nlohmann::json::array({tiled::property("look", "string", "red")})),
         tiled::point(4, "Bird", at(7), "plain")},
        "tiles_stage1");
}

// A bird is scenery on the ambient layer: a picture with its wing beats and its flight, and no
// body or collider for anything to meet; the map's settings reach its flight, the defaults play
// where it gives none, and each look has its own animation.
TEST(AmbientPrefabsTest, ABirdIsAFlyingPictureInTheLookAndFlightTheMapGives) {
    GameLevel level(birds());
    level.frames(1);
    for (const char* name : {"blue", "red", "plain"}) {
        SCOPED_TRACE(name);
        const GameObject& bird = level.object(name);
        EXPECT_EQ(bird.layer(), rules::kAmbientLayer);
        EXPECT_EQ(bird.getComponent<Rigidbody2D>(), nullptr);
        EXPECT_EQ(bird.getComponent<Collider2D>(), nullptr);
        EXPECT_NE(bird.getComponent<SpriteRenderer>(), nullptr);
        // These have to be ASSERTs, as the pointers are dereferenced on the next line and after
        // the loop.
        ASSERT_NE(bird.getComponent<Animator>(), nullptr);
        EXPECT_NE(bird.getComponent<Animator>()->controller, nullptr);
        ASSERT_NE(bird.getComponent<BirdAI>(), nullptr);
    }
    const auto& given = *level.object("blue").getComponent<BirdAI>();
    EXPECT_FLOAT_EQ(given.FlySpeed, kFlySpeed);
    EXPECT_FLOAT_EQ(given.movementRange, kMovementRange);
    // Comparing with a freshly built BirdAI keeps the test right when a default is retuned.
    const BirdAI defaults;
    const auto& plain = *level.object("plain").getComponent<BirdAI>();
    EXPECT_FLOAT_EQ(plain.FlySpeed, defaults.FlySpeed);
    EXPECT_FLOAT_EQ(plain.movementRange, defaults.movementRange);

    // Compares which controller each bird holds, so blue and plain have to share the same one and
    // red must have another.
    const auto animation = [&](const char* name) {
        return level.object(name).getComponent<Animator>()->controller;
    };
    EXPECT_NE(animation("blue"), animation("red"));
    EXPECT_EQ(animation("plain"), animation("blue")) << "the first look is the default";
}

} // namespace
} // namespace sky
