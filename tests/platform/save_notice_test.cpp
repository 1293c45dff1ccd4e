/*
 * Drives a notice that is on screen while the store cannot save, and checks both when it appears
 * and how it behaves there. The fixture owns the notice and runs each frame by hand: the world,
 * then the store's commit, then the notice, which is told whether saving is blocked. Commits are
 * made to fail by locking the store's file. One test follows the notice through failure, scene
 * load and recovery; the other draws it offscreen and sends a tap through it.
 */
#include "platform/camera.hpp"
#include "platform/canvas.hpp"
#include "platform/render_device.hpp"
#include "platform/save_notice.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/text.hpp"
#include "support/counting_button.hpp"
#include "support/headless_world.hpp"
#include "support/store_files.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

// Where the notice's line sits on the 1280x720 canvas: the middle of the top edge.
constexpr Vec2 kNoticeSpot{640.0f, 20.0f};
// Within the line, left of its text.
constexpr Vec2 kNoticeBackSpot{380.0f, 20.0f};

// Frames as the runtime runs them: the world's frame, the store's commit, then the notice.
class SaveNoticeTest : public ::testing::Test, public test::HeadlessWorld {
protected:
    SaveNotice notice;

    SaveNoticeTest() {
        world.registerScene("First", [](World& w) { w.createObject("first"); });
        world.registerScene("Second", [](World& w) { w.createObject("second"); });
        world.loadScene("First");
        world.applyPendingSceneLoad();
    }
    // The commit has to come before the notice's update: the other way round, the notice would
    // learn of a failed commit one frame late, and the first test expects it in that very frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(GameTime::kFixedDeltaTime);
            prefs.commit();
            notice.update(world, prefs.savingBlocked());
        }
    }
    // Counts the canvases by name instead of stopping at the first match, so a second notice made
    // by mistake shows up as 2.
    int noticesShown() const {
        int shown = 0;
        for (const Canvas* canvas : world.componentsOf<Canvas>()) {
            shown += canvas->gameObject().name() == SaveNotice::kObjectName ? 1 : 0;
        }
        return shown;
    }
};

TEST_F(SaveNoticeTest, ShowsFromTheFrameWhoseCommitFailsThroughSceneLoadsUntilOneWorks) {
    prefs.SetInt("coins", 1);
    frames(1);
    EXPECT_EQ(noticesShown(), 0);

    test::WriteLock lock(prefs.file());
    ASSERT_TRUE(lock.locked());
    frames(1);
    EXPECT_EQ(noticesShown(), 0) << "nothing waits to be saved";
    prefs.SetInt("coins", 2);
    testing::internal::CaptureStderr();
    frames(1);
    ASSERT_EQ(noticesShown(), 1) << "on the frame of the failed commit";
    const GameObject* line = world.find(SaveNotice::kObjectName)->findChild("SaveNoticeLine");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getComponent<Text>()->text, SaveNotice::kText);

    world.loadScene("Second");
    // The first frame carries out the load; the second gives a duplicate notice the chance to
    // appear while the commit still fails.
    frames(2);
    ASSERT_EQ(world.sceneName(), "Second");
    EXPECT_EQ(noticesShown(), 1) << "kept across the load, and only one";

    lock.release();
    frames(1);
    EXPECT_FALSE(prefs.savingBlocked());
    frames(1);
    EXPECT_EQ(noticesShown(), 0) << "gone once a commit works";
    testing::internal::GetCapturedStderr();
}

TEST_F(SaveNoticeTest, IsDrawnOverTheSceneAndLetsTapsThrough) {
    test::Presses presses;
    GameObject& hud = test::canvasObject(world, "HUD");
    test::countingButton(hud, "Beneath", kNoticeSpot, {200.0f, 60.0f}, presses);
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.addComponent<Camera>().backgroundColor = Color::black();

    test::WriteLock lock(prefs.file());
    ASSERT_TRUE(lock.locked());
    // Without a changed value the commit would have nothing to write, and the lock alone would
    // bring up no notice.
    prefs.SetInt("coins", 1);
    testing::internal::CaptureStderr();
    frames(1);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(noticesShown(), 1);

    const std::unique_ptr<RenderDevice> device =
        RenderDevice::createOffscreen(World::kDefaultWindowWidth, World::kDefaultWindowHeight);
    ASSERT_NE(device, nullptr);
    SceneDrawer(*device).draw(world);
    // Pixels are stored row by row: in a window 1280 wide, the spot (380, 20) is at 20 * 1280 +
    // 380 = 25980.
    const std::uint32_t pixel = device->readPixels()[static_cast<std::size_t>(kNoticeBackSpot.y) *
                                                         World::kDefaultWindowWidth +
                                                     static_cast<std::size_t>(kNoticeBackSpot.x)];
    const std::uint32_t red = pixel >> 24;
    const std::uint32_t green = (pixel >> 16) & 0xFFu;
    EXPECT_GT(red, 3 * green) << std::hex << pixel
                              << ": the notice's dark red, not the black scene";

    // Press and release each get a frame of their own, begun on both the input and the UI, so that
    // the second pass sees only the release. The world's frame is not run here, which leaves the
    // notice as it was drawn.
    for (const bool down : {true, false}) {
        world.input().beginFrame();
        world.ui().beginFrame();
        if (down) {
            world.input().pointerDown(1, kNoticeSpot);
        } else {
            world.input().pointerUp(1, kNoticeSpot);
        }
        world.ui().process(world.input());
    }
    EXPECT_EQ(presses.clicked, 1) << "a tap on the notice reaches the button beneath";
}

} // namespace
} // namespace sky
