#include "platform/audio_device.hpp"
#include "platform/game_time.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace sky {
namespace {

constexpr int kSecondOfFrames = 60;

// The menu as a windowed run starts it, on a device that is heard (the dummy driver): its sounds
// are loaded with the scene but decoded only as they play, so none holds up the first frame.
TEST(StartUpSoundTest, TheMenuDecodesOnlyTheSoundsItPlays) {
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(false);
    ASSERT_TRUE(audio->audible());
    SpriteLibrary sprites{nullptr};
    LocalAdsProvider ads;
    World world(WorldServices{&prefs, audio.get(), &ads, &sprites}, 1);
    world.loadScene(scenes::setUpGame(world, RunOptions{}));
    world.applyPendingSceneLoad();
    EXPECT_EQ(audio->decodedClips(), 0);
    for (int i = 0; i < kSecondOfFrames; ++i) {
        world.frame(GameTime::kFixedDeltaTime);
        world.input().beginFrame();
    }
    EXPECT_EQ(audio->decodedClips(), 1) << "the menu's music alone";
}

} // namespace
} // namespace sky
