/*
 * Checks how a decoration finds its resting place when a level starts. place() puts one at a
 * chosen height, with or without a floor, and the tests watch two signs: whether it has a body,
 * which means it is falling, and whether its script is still attached, since the script goes once
 * its work is done.
 */
#include "level/decoration_script.hpp"
#include "platform/rigidbody2d.hpp"
#include "support/play_scene.hpp"

namespace sky {
namespace {

// Heights up to this count as within reach of the floor at 0: 0.3 settles at once, 5 has to fall.
constexpr float kRaycastLength = 0.5f;

// A floor whose top is at height 0 under a decoration placed at x = 0.
class DecorationScriptTest : public test::PlaySceneTest {
protected:
    GameObject* decoration = nullptr;

    void place(float height, bool deactive = false, bool floor = true) {
        if (floor) {
            addFloor(-5.0f, 5.0f);
        }
        World::BuildScope build(world);
        decoration = &world.createObject("Vase");
        decoration->transform().setPosition({0.0f, height});
        auto& d = decoration->addComponent<DecorationScript>();
        d.deactive = deactive;
        d.raycastLength = kRaycastLength;
        d.ground = 1u << kGroundLayer;
    }
    float height() const { return decoration->transform().position().y; }
    bool hasBody() const { return decoration->getComponent<Rigidbody2D>() != nullptr; }
    bool settled() const { return decoration->getComponent<DecorationScript>() == nullptr; }
};

TEST_F(DecorationScriptTest, PlacedWithinReachItSettlesAtOnceWithoutMoving) {
    place(0.3f);
    frames(1);
    EXPECT_FALSE(hasBody());
    EXPECT_TRUE(settled());
    frames(60);
    EXPECT_EQ(height(), 0.3f);
}

TEST_F(DecorationScriptTest, PlacedHigherItFallsThenStaysJustAboveTheGround) {
    place(5.0f);
    frames(10);
    EXPECT_TRUE(hasBody());
    EXPECT_LT(height(), 5.0f);
    seconds(2.0f);
    EXPECT_FALSE(hasBody());
    EXPECT_TRUE(settled());
    const float rest = height();
    // The fall ends as soon as the floor is within reach, so the resting height lies between 0 and
    // 0.5 and is not one fixed number.
    EXPECT_LE(rest, kRaycastLength);
    EXPECT_GT(rest, 0.0f);
    frames(60);
    EXPECT_EQ(height(), rest);
}

TEST_F(DecorationScriptTest, ADeactiveOneStaysWhereItWasPut) {
    place(5.0f, true);
    frames(1);
    EXPECT_TRUE(settled());
    EXPECT_FALSE(hasBody());
    frames(60);
    EXPECT_EQ(height(), 5.0f);
}

TEST_F(DecorationScriptTest, WithNothingBelowItKeepsFalling) {
    place(5.0f, false, false);
    seconds(2.0f);
    EXPECT_TRUE(hasBody());
    EXPECT_FALSE(settled());
    // It has dropped more than 15 units in two seconds and still looks for ground.
    EXPECT_LT(height(), -10.0f);
}

} // namespace
} // namespace sky
