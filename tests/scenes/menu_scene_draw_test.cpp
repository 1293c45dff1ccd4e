#include "platform/audio_device.hpp"
#include "platform/game_object.hpp"
#include "platform/game_time.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/render_device.hpp"
#include "platform/run_options.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace sky {
namespace {

constexpr float kSettleSeconds = 2.0f; // the menu at rest, faded in

// The menu drawn with its real art: the sky and hills behind it are window-sized layers over an
// opaque one, which reach the frame as one copy however many of them show.
TEST(MenuSceneDrawTest, TheBackdropLayersCostOneDrawCallTogether) {
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    SpriteLibrary sprites{device.get()};
    LocalAdsProvider ads;
    World world(WorldServices{&prefs, audio.get(), &ads, &sprites}, 1);
    world.setWindowSize(1280, 720);
    world.loadScene(scenes::setUpGame(world, RunOptions{}));
    world.applyPendingSceneLoad();
    for (float t = 0.0f; t < kSettleSeconds; t += GameTime::kFixedDeltaTime) {
        world.frame(GameTime::kFixedDeltaTime);
        world.input().beginFrame();
    }
    GameObject* farLayer = world.find("Backdrop far");
    GameObject* midLayer = world.find("Backdrop mid");
    GameObject* nearLayer = world.find("Backdrop near");
    ASSERT_NE(farLayer, nullptr);
    ASSERT_NE(midLayer, nullptr);
    ASSERT_NE(nearLayer, nullptr);
    SceneDrawer drawer(*device);
    drawer.draw(world);
    const int withBackdrop = device->drawCalls();

    midLayer->setActive(false);
    nearLayer->setActive(false);
    drawer.draw(world);
    EXPECT_EQ(device->drawCalls(), withBackdrop) << "the far layer alone";
    farLayer->setActive(false);
    drawer.draw(world);
    EXPECT_EQ(device->drawCalls(), withBackdrop - 1) << "no backdrop";
}

} // namespace
} // namespace sky
