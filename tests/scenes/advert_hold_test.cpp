#include "menu/ads_manager.hpp"
#include "platform/audio_source.hpp"
#include "platform/button.hpp"
#include "platform/input.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "player/auto_player.hpp"
#include "scenes/scene_list.hpp"
#include "support/runtime_world.hpp"
#include "support/test_paths.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kHeldFrames = 120;
constexpr int kDeathFrames = 600;    // more than walking onto the spikes three times takes
constexpr int kDeathPlayFrames = 60; // more than the death animation takes
constexpr int kJumpFrame = 55;       // onto the spikes, as the spikes replay does
constexpr double kGameOverSeconds = 1.25;
constexpr double kTimeEpsilon = 1e-6;

// The game's real scenes run as the runtime runs them, with the local advertising provider.
class RealScenes : public test::RuntimeWorld {
public:
    explicit RealScenes(RunOptions options = {}) : RuntimeWorld(1) {
        world.loadScene(scenes::setUpGame(world, options));
        world.applyPendingSceneLoad();
    }

    // Every event since the one at this index, by name.
    std::vector<std::string> eventsSince(std::size_t index) const {
        std::vector<std::string> names;
        const auto& kept = world.events().kept();
        for (std::size_t i = index; i < kept.size(); ++i) {
            names.push_back(kept[i].value("event", ""));
        }
        return names;
    }
    std::size_t eventCount() const { return world.events().kept().size(); }
    std::string focusedName() {
        const Button* b = world.ui().focused();
        return b ? b->gameObject().name() : "";
    }

    // Presses and lets go of each key, a frame each, under whatever has the screen.
    void pressEach(const std::vector<const char*>& keys, Device from = Device::KeyboardMouse) {
        for (const char* key : keys) {
            world.input().setKey(key, true, from);
            frames(1);
            world.input().setKey(key, false, from);
            frames(1);
        }
    }
    // Keys, the gamepad and fingers over a held screen: everything a player could do.
    void playUnderTheAdvert() {
        pressEach({"space", "up", "left", "right", "return", "j", "k"});
        pressEach({"space", "right", "left"}, Device::Gamepad);
        world.input().setButton("Fire1", true, Device::Gamepad);
        world.input().setAxisSource("Horizontal", Device::Gamepad, -1.0f);
        tapAt({640.0f, 360.0f}, 1);
        tapAt({1150.0f, 600.0f}, 2);
        world.input().setButton("Fire1", false, Device::Gamepad);
        world.input().setAxisSource("Horizontal", Device::Gamepad, 0.0f);
        frames(kHeldFrames);
    }
    void closeAdvert() { tapAt(fingerOn("AdClose")); }
};

RunOptions spikesLevel() {
    RunOptions options;
    options.levelFile = std::string(test::sourceDir()) + "/tests/e2e/levels/spikes.tmj";
    return options;
}

// The spikes level, with an advert loaded as the menu would have done.
class SpikesLevel : public RealScenes {
public:
    explicit SpikesLevel(RunOptions options = spikesLevel()) : RealScenes(std::move(options)) {
        AdsManager::instance->ShowFullScreen();
        frames(1);
        player = world.findWithTag("Player");
        music = world.find("Game music")->getComponent<AudioSource>();
    }

    GameObject* player = nullptr;
    AudioSource* music = nullptr;

    Vec2 playerAt() const { return player->transform().position(); }
    // An advert asked for and shown at once, as the end of an attempt does it.
    void showAdvertNow() {
        ads.loadSeconds = 0.0f;
        AdsManager::instance->ShowFullScreen();
        frames(1);
        AdsManager::instance->isLoaded();
        frames(1);
    }
    // Walks onto the spikes and jumps on them until the last heart is gone; the advert comes up
    // once the death has played out.
    void dieOnTheSpikes() {
        world.input().setKey("right", true);
        frames(kJumpFrame);
        world.input().setKey("right", false);
        world.input().setKey("up", true);
        for (int i = 0; i < kDeathFrames && events("player_died").empty(); ++i) {
            frames(1);
        }
        world.input().setKey("up", false);
        ASSERT_EQ(events("player_died").size(), 1u);
        for (int i = 0; i < kDeathPlayFrames && events("ad_shown").empty(); ++i) {
            frames(1);
        }
    }
};

TEST(GameSceneAdvertTest, TheDeathAdvertHoldsTheGameOverAndItGoesOnAfterTheClose) {
    SpikesLevel game;
    game.seconds(1.5f);
    ASSERT_TRUE(game.ads.interstitialLoaded());
    ASSERT_TRUE(game.music->isPlaying());
    game.dieOnTheSpikes();
    ASSERT_EQ(game.events("ad_shown").size(), 1u);
    ASSERT_TRUE(game.world.screenHeld());
    const std::size_t shownAt = game.eventCount();
    const Vec2 at = game.playerAt();
    const double gameTime = game.world.time().time;

    game.playUnderTheAdvert();
    for (const std::string& name : game.eventsSince(shownAt)) {
        EXPECT_EQ(name, "ad_loaded") << "only the provider's next advert comes in meanwhile";
    }
    ASSERT_EQ(game.events("scene_loaded").size(), 1u) << "the level did not start again";
    EXPECT_EQ(game.playerAt(), at);
    EXPECT_EQ(game.world.time().time, gameTime);
    EXPECT_TRUE(game.audio->paused());
    EXPECT_TRUE(game.music->isPlaying()) << "the music waits where it was";

    game.closeAdvert();
    ASSERT_EQ(game.events("ad_closed").size(), 1u);
    for (int i = 0; i < kDeathFrames && game.events("scene_loaded").size() == 1; ++i) {
        game.frames(1);
        EXPECT_FALSE(game.audio->paused());
    }
    const auto loads = game.events("scene_loaded");
    ASSERT_EQ(loads.size(), 2u) << "the level starts again once the advert has gone";
    const double gameOver = game.events("game_over").front()["t"];
    EXPECT_NEAR(loads.back()["t"].get<double>() - gameOver, kGameOverSeconds, kTimeEpsilon)
        << "the game over's wait went on from where it stood";
    EXPECT_EQ(game.events("player_hurt").size(), 3u);
}

// An advert over a player running to the right: the player stands where it was, the keys
// pressed under the advert neither jump nor strike afterwards, and the key still held runs on.
TEST(GameSceneAdvertTest, APlayerUnderTheAdvertStandsStillAndRunsOnAfterIt) {
    SpikesLevel game;
    game.world.input().setKey("right", true);
    game.frames(10);
    game.showAdvertNow();
    ASSERT_TRUE(game.world.screenHeld());
    const std::size_t shownAt = game.eventCount();
    const Vec2 at = game.playerAt();
    const Vec2 velocity = game.player->getComponent<Rigidbody2D>()->velocity();
    ASSERT_GT(velocity.x, 0.0f);

    game.playUnderTheAdvert();
    game.world.input().setKey("right", true);
    EXPECT_EQ(game.playerAt(), at);
    EXPECT_EQ(game.player->getComponent<Rigidbody2D>()->velocity(), velocity);
    EXPECT_EQ(game.eventsSince(shownAt), std::vector<std::string>{});

    game.closeAdvert();
    game.frames(5);
    EXPECT_GT(game.playerAt().x, at.x) << "right is still held";
    for (const std::string& name : game.eventsSince(shownAt)) {
        EXPECT_NE(name, "jump") << "no jump from the presses under the advert";
        EXPECT_NE(name, "potion_thrown");
    }
}

TEST(GameSceneAdvertTest, TheDemoPlayerWatchesAnAdvertForASecondAndClosesIt) {
    RunOptions options = spikesLevel();
    options.autoplay = true;
    SpikesLevel game(options);
    const AutoPlayer* demo = game.player->getComponent<AutoPlayer>();
    ASSERT_NE(demo, nullptr);
    const int watchFrames = static_cast<int>(demo->advertWatch / test::RuntimeWorld::kFrame + 0.5f);
    game.frames(10);
    game.showAdvertNow();
    ASSERT_TRUE(game.world.screenHeld());
    const Vec2 at = game.playerAt();
    game.frames(watchFrames - 1);
    EXPECT_TRUE(game.events("ad_closed").empty());
    game.frames(1);
    EXPECT_EQ(game.events("ad_closed").size(), 1u);
    EXPECT_EQ(game.playerAt(), at);
    game.frames(10);
    EXPECT_GT(game.playerAt().x, at.x) << "and plays on";
}

// The menu's rewarded video: while it plays and after it has paid, the keys, the gamepad and
// fingers move no focus and press no button of the menu below; the back key closes it once it
// can be closed, and the menu takes its keys again.
TEST(MenuSceneAdvertTest, TheRewardedVideoKeepsTheMenuUnderItStill) {
    RealScenes menu;
    menu.seconds(1.0f);
    ASSERT_EQ(menu.focusedName(), "Play");
    const Vec2 cards = menu.fingerOn("Cards");
    const Vec2 settings = menu.fingerOn("Settings");
    AudioSource* music = menu.world.find("Menu music")->getComponent<AudioSource>();
    menu.hands = [&menu] { menu.world.ui().tap("RewardAd"); };
    for (int i = 0; i < kDeathFrames && menu.events("ad_shown").empty(); ++i) {
        menu.frames(1);
    }
    ASSERT_TRUE(menu.world.screenHeld());
    const std::size_t shownAt = menu.eventCount();

    // The back keys go last: once the video has paid they close it.
    const auto underTheVideo = [&](bool backKeys) {
        menu.pressEach({"right", "down", "return", "space"});
        menu.pressEach({"left", "space"}, Device::Gamepad);
        menu.tapAt(cards, 1);
        menu.tapAt(settings, 2);
        menu.hands = [&menu] { menu.world.ui().tap("Enemies"); };
        menu.frames(1);
        EXPECT_EQ(menu.focusedName(), "Play");
        EXPECT_TRUE(menu.audio->paused());
        EXPECT_TRUE(music->isPlaying());
        if (backKeys) {
            menu.pressEach({"escape"});
            menu.pressEach({"escape"}, Device::Gamepad);
            menu.world.input().setButton("Fire2", true, Device::Gamepad);
            menu.frames(1);
            menu.world.input().setButton("Fire2", false, Device::Gamepad);
            menu.frames(1);
        }
    };
    underTheVideo(true);
    EXPECT_TRUE(menu.world.screenHeld()) << "a video still playing stays on the back key";
    menu.seconds(5.0f);
    ASSERT_EQ(menu.events("reward_paid").size(), 1u);
    underTheVideo(false);
    menu.pressEach({"escape"});
    EXPECT_EQ(menu.eventsSince(shownAt), (std::vector<std::string>{"reward_paid", "ad_closed"}))
        << "the back key closed the video and nothing of the menu moved";
    EXPECT_FALSE(menu.world.screenHeld());
    EXPECT_EQ(menu.focusedName(), "Play");

    menu.pressEach({"right"});
    EXPECT_NE(menu.focusedName(), "Play") << "the menu has its keys back";
    EXPECT_FALSE(menu.audio->paused());
}

} // namespace
} // namespace sky
