/*
 * Moves the camera through a table of positions and checks where a ParallaxEffect layer stands
 * after each frame. Each row puts the camera back at the origin and makes a new layer, then
 * destroys it at the end, so no wrap carries over. Steps within a row do build on one another.
 */
#include "level/parallax_effect.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

// A main camera and a background layer at (2, 1) whose sprite is 10 x 5 units at scale 1.
class ParallaxTest : public test::WorldTest {
protected:
    static constexpr Vec2 kAnchor{2.0f, 1.0f};
    // At 16 pixels to a unit, 160 by 80 pixels give the 10 by 5 units on which the expected wraps
    // rest.
    static constexpr int kSpriteWidthPixels = 160;
    static constexpr int kSpriteHeightPixels = 80;

    // Can call makeCamera() here because the base class, with its world, is already built.
    GameObject& cameraObject = makeCamera();

    GameObject& makeCamera() {
        GameObject& o = world.createObject("Main Camera");
        o.setTag(Camera::kMainTag);
        o.addComponent<Camera>();
        return o;
    }
    GameObject& makeLayer(Vec2 effect, float scaleX) {
        GameObject& o = world.createObject("Background layer");
        o.transform().setPosition(kAnchor);
        o.transform().setLocalScale({scaleX, 1.0f, 1.0f});
        SpriteRenderer& sprite = o.addComponent<SpriteRenderer>();
        sprite.sprite.w = kSpriteWidthPixels;
        sprite.sprite.h = kSpriteHeightPixels;
        o.addComponent<ParallaxEffect>().parallaxEffect = effect;
        return o;
    }
};

TEST_F(ParallaxTest, FollowsItsShareOfTheCameraAndWrapsOneLengthAtATime) {
    struct Step {
        Vec2 camera;
        Vec2 layer; // where the layer stands after the frame
    };
    struct Row {
        const char* label;
        Vec2 effect;
        float scaleX;
        std::vector<Step> steps;
    };
    // The layer stands at its anchor plus the camera's position times the effect: camera (4, 8)
    // gives (2 + 2, 1 + 2). It wraps when camera x times (1 - effect) goes beyond anchor x plus or
    // minus the length. At exactly 12 nothing happens; 12.5 moves the anchor from 2 to 12, which
    // shows one frame later. With effect 0.5, camera 26 counts as 13.
    const Row rows[] = {
        {"follows each axis by its share",
         {0.5f, 0.25f},
         1.0f,
         {{{0, 0}, {2, 1}}, {{4, 8}, {4, 3}}, {{-4, -8}, {0, -1}}}},
        {"a still layer jumps forward once the camera is a length past it",
         {0, 0},
         1.0f,
         {{{12, 0}, {2, 1}}, {{12.5f, 0}, {2, 1}}, {{12.5f, 0}, {12, 1}}, {{12.5f, 0}, {12, 1}}}},
        {"and back",
         {0, 0},
         1.0f,
         {{{-8, 0}, {2, 1}}, {{-8.5f, 0}, {2, 1}}, {{-8.5f, 0}, {-8, 1}}, {{-8.5f, 0}, {-8, 1}}}},
        {"at most one wrap per frame",
         {0, 0},
         1.0f,
         {{{100, 0}, {2, 1}}, {{100, 0}, {12, 1}}, {{100, 0}, {22, 1}}, {{100, 0}, {32, 1}}}},
        {"the camera's x is seen at the layer's share",
         {0.5f, 0},
         1.0f,
         {{{24, 0}, {14, 1}}, {{26, 0}, {15, 1}}, {{26, 0}, {25, 1}}}},
        {"the length is the scaled sprite's",
         {0, 0},
         2.0f,
         {{{12.5f, 0}, {2, 1}}, {{22.5f, 0}, {2, 1}}, {{22.5f, 0}, {22, 1}}}},
        {"y never wraps", {0, 0}, 1.0f, {{{0, 1000}, {2, 1}}, {{0, -1000}, {2, 1}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Must come before the layer is made, or the row would begin with the last row's camera
        // position.
        cameraObject.transform().setPosition({0, 0});
        GameObject& layer = makeLayer(row.effect, row.scaleX);
        for (const Step& step : row.steps) {
            cameraObject.transform().setPosition(step.camera);
            frames(1);
            EXPECT_EQ(layer.transform().position().x, step.layer.x) << "camera x " << step.camera.x;
            EXPECT_EQ(layer.transform().position().y, step.layer.y) << "camera y " << step.camera.y;
        }
        world.destroy(layer);
    }
}

} // namespace
} // namespace sky
