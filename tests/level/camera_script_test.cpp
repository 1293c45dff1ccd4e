/*
 * Checks how a camera follows the player: the share of the distance it covers per frame, its place
 * in the frame's order, and what stops it. The fixture places camera and player once, and each
 * test then sets the follow script's fields and steps the world, comparing positions after each
 * step or at the end. A last test builds its own world, because the fixture's would contain a
 * player.
 */
#include "level/camera_script.hpp"
#include "platform/camera.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"
#include "support/world_fixture.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

// Moves its object one unit right in every frame's per-frame work.
class Walker : public Component {
public:
    void update() override { transform().setPosition(transform().position() + Vec2{1.0f, 0.0f}); }
};

// A main camera at the origin and a player at (8, 4); with the offset below the camera aims at
// (8, 6).
class CameraScriptTest : public test::WorldTest {
protected:
    static constexpr Vec2 kPlayerStart{8.0f, 4.0f};
    static constexpr Vec3 kOffset{0.0f, 2.0f, -10.0f};

    // Members are initialised in the order they are declared, so the camera object must come
    // before the reference to its script.
    GameObject& cameraObject = makeCamera();
    CameraScript& follow = *cameraObject.getComponent<CameraScript>();
    GameObject& player = makePlayer();

    GameObject& makeCamera() {
        GameObject& o = world.createObject("Main Camera");
        o.setTag(Camera::kMainTag);
        o.addComponent<Camera>();
        o.addComponent<CameraScript>().offset = kOffset;
        return o;
    }
    GameObject& makePlayer() {
        GameObject& o = world.createObject("Player");
        o.setTag(tags::kPlayer);
        o.transform().setPosition(kPlayerStart);
        return o;
    }
    Vec2 camera() const { return cameraObject.transform().position(); }
};

TEST_F(CameraScriptTest, CoversItsShareOfTheRemainingDistanceEachFrame) {
    struct Row {
        const char* label;
        float smoothSpeed;
        std::vector<Vec2> perFrame;
    };
    // With 0.5 the gap to (8, 6) halves each frame: (4, 3), (6, 4.5), (7, 5.25), (7.5, 5.625).
    // These values are exact in binary floating point, so they can be compared for equality.
    const Row rows[] = {
        {"0 never moves", 0.0f, {{0, 0}, {0, 0}, {0, 0}}},
        {"1 snaps", 1.0f, {{8, 6}, {8, 6}, {8, 6}}},
        {"0.5 halves", 0.5f, {{4, 3}, {6, 4.5f}, {7, 5.25f}, {7.5f, 5.625f}}},
        {"above 1 counts as 1", 2.0f, {{8, 6}, {8, 6}}},
        {"below 0 counts as 0", -1.0f, {{0, 0}, {0, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The rows share one camera, so each must start again from the origin.
        cameraObject.transform().setPosition({0, 0});
        follow.smoothSpeed = row.smoothSpeed;
        for (const Vec2 expected : row.perFrame) {
            frames(1);
            EXPECT_EQ(camera().x, expected.x);
            EXPECT_EQ(camera().y, expected.y);
        }
    }
}

TEST_F(CameraScriptTest, FollowsAfterTheFramesMovementAndStopsWhenFollowIsCleared) {
    player.addComponent<Walker>();
    // A speed of 1 closes the whole gap, and the offset has no x part, so the two x values match
    // only if the camera moves after Walker's update in the same frame.
    follow.smoothSpeed = 1.0f;
    for (int f = 0; f < 3; ++f) {
        frames(1);
        EXPECT_EQ(camera().x, player.transform().position().x) << "the same frame's step is seen";
    }
    follow.follow = false;
    const Vec2 stopped = camera();
    // The player keeps walking during these five frames, so a camera still following would move.
    frames(5);
    EXPECT_EQ(camera(), stopped);
}

TEST_F(CameraScriptTest, KeepsFollowingWhileGameTimeStandsStill) {
    // Two halvings towards (8, 6) lead to (6, 4.5) even though the time scale is 0.
    follow.smoothSpeed = 0.5f;
    world.setTimeScale(0.0f);
    frames(2);
    EXPECT_EQ(camera(), (Vec2{6.0f, 4.5f}));
}

TEST(CameraScriptWithoutPlayerTest, StaysWhereItIs) {
    World world;
    GameObject& camera = world.createObject("Main Camera");
    camera.transform().setPosition({3, 1});
    camera.addComponent<CameraScript>().smoothSpeed = 1.0f;
    world.frame(GameTime::kFixedDeltaTime);
    EXPECT_EQ(camera.transform().position(), (Vec2{3, 1}));
}

} // namespace
} // namespace sky
