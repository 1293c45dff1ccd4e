/*
 * Draws a settled level offscreen twice, once as played and once with the fader and dimmer
 * switched off, and compares the draw calls. No frame runs between the two draws, so those two
 * objects are the only difference.
 */
#include "level/game_manager.hpp"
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
#include "rules/tags.hpp"
#include "scenes/scene_list.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace sky {
namespace {

constexpr int kLevel = 1;
constexpr float kSettleSeconds = 3.0f; // the fader has long faded in

// The first level drawn with its real art: the full-screen fader and the pause dimmer, both
// transparent while the level plays, cost nothing to draw.
TEST(GameSceneDrawTest, TheFadedFaderAndPauseDimmerCostNoDrawCall) {
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    SpriteLibrary sprites{device.get()};
    LocalAdsProvider ads;
    // The world is handed the addresses of the preferences, audio, ads and sprites, so they are
    // declared before it and outlive it.
    World world(WorldServices{&prefs, audio.get(), &ads, &sprites}, 1);
    RunOptions options;
    options.level = kLevel;
    world.loadScene(scenes::setUpGame(world, options));
    world.applyPendingSceneLoad();
    for (float t = 0.0f; t < kSettleSeconds; t += GameTime::kFixedDeltaTime) {
        world.frame(GameTime::kFixedDeltaTime);
        world.input().beginFrame();
    }
    SceneDrawer drawer(*device);
    drawer.draw(world);
    const int calls = device->drawCalls();
    // Without this, a scene that drew nothing would pass the comparison below as 0 against 0.
    ASSERT_GT(calls, 0);

    GameObject* fader = world.findWithTag(tags::kScreen);
    const auto* manager = world.findComponentWithTag<GameManager>(tags::kManager);
    ASSERT_NE(manager, nullptr);
    GameObject* dimmer = manager->PauseblackScreen;
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(dimmer, nullptr);
    fader->setActive(false);
    dimmer->setActive(false);
    drawer.draw(world);
    // Equality needs a count that covers the latest draw alone: a running total would have grown,
    // since the first draw made at least one call.
    EXPECT_EQ(device->drawCalls(), calls);
}

} // namespace
} // namespace sky
