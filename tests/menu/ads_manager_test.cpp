/*
 * Tests the adverts manager: full-screen adverts, the paid reward video, the banner, and the one
 * registered manager that is reached through AdsManager::instance. AdsWorld opens a menu scene
 * with a manager of its own and steps provider and world together; tests then press, wait and read
 * the coins, the label and the event log. The provider is a template parameter: timing and payment
 * run over the local one, the rules on requests over one that just counts. It belongs to the
 * fixture and not to a scene, so a loaded advert can outlast a scene.
 */
#include "menu/ads_manager.hpp"
#include "platform/canvas.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sky {
namespace {

constexpr int kLoadFrames = 90;   // the local provider's 1.5 s
constexpr int kVideoFrames = 300; // and its 5 s video
constexpr int kLockFrames = 180;  // the reward button's 3 s

// Counts what the manager asks of its provider, for the rules that are about requests alone.
class CountingAds : public AdsProvider {
public:
    int rewardedLoads = 0;
    int bannerHides = 0;

    void initialise(const std::string&) override {}
    void loadInterstitial(const std::string&) override {}
    bool interstitialLoaded() const override { return false; }
    void showInterstitial() override {}
    void showBanner(const std::string&) override {}
    void hideBanner() override { ++bannerHides; }
    void loadRewarded(const std::string&) override { ++rewardedLoads; }
    bool rewardedLoaded() const override { return false; }
    void showRewarded() override {}
    void setListener(Listener) override {}
    bool holdsScreen() const override { return false; }
    void update(World&, float) override {}
};

// A menu and a game scene, each with its own manager, over a provider that outlives them both.
template <class Provider> class AdsWorld : public ::testing::Test {
protected:
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    Provider ads;
    World world{WorldServices{&prefs, nullptr, &ads}};

    AdsWorld() {
        world.events().keepInMemory(true);
        world.registerScene("Menu", [](World& w) { addManager(w, "Menu ads", true); });
        world.registerScene("Game", [](World& w) { addManager(w, "Game ads", false); });
        // With the scene applied and one frame run, AdsManager::instance is set and started before
        // any test body.
        world.loadScene("Menu");
        world.applyPendingSceneLoad();
        run(1);
    }

    // The fields are filled after addComponent and before the component starts, which happens in a
    // later frame. Only the menu's manager is told to load at its start.
    static void addManager(World& w, const std::string& name, bool loadOnStart) {
        GameObject& canvas = w.createObject(name);
        canvas.addComponent<Canvas>();
        AdsManager& manager = canvas.addComponent<AdsManager>();
        manager.loadOnStart = loadOnStart;
        manager.coinText = &canvas.createChild("Coins").addComponent<Text>();
    }

    void run(int count) {
        for (int i = 0; i < count; ++i) {
            ads.update(world, GameTime::kFixedDeltaTime);
            world.frame(GameTime::kFixedDeltaTime);
        }
    }
    // The scene takes its place after one frame and starts in the next.
    void enterScene(const std::string& name) {
        world.loadScene(name);
        run(2);
    }
    // What the level manager and player health do when an attempt ends.
    void endAttempt() {
        AdsManager::instance->isLoaded();
        AdsManager::instance->ShowFullScreen();
    }
    int logged(const std::string& name, const std::string& kind) const {
        int n = 0;
        for (const auto& e : world.events().kept()) {
            n += e.value("event", "") == name && e.value("kind", "") == kind ? 1 : 0;
        }
        return n;
    }
    std::string coinLabel() const { return AdsManager::instance->coinText->text; }
    // Presses the reward button, lets the whole video play and be closed, and waits out the
    // button's rest, whose game time stood still under the video.
    void watchVideo() {
        AdsManager::instance->rewardAdButton();
        // 90 frames of loading, 300 of video and one more: the close button is tapped after 391.
        run(kLoadFrames + kVideoFrames + 1);
        world.ui().tap("AdClose");
        run(kLockFrames);
    }
};

using AdsManagerTest = AdsWorld<LocalAdsProvider>;
using AdsManagerRequestTest = AdsWorld<CountingAds>;

TEST_F(AdsManagerTest, AnAttemptEndedBeforeTheFirstLoadShowsNoneAndTheNextShowsItsReplacement) {
    // The attempt ends 30 frames into a load of 90. The first load would be ready 60 frames later
    // and its replacement 90 later, so a single loaded event after those 90 frames means that the
    // first was dropped.
    run(kLoadFrames / 3);
    endAttempt();
    run(kLoadFrames);
    EXPECT_EQ(logged("ad_shown", "interstitial"), 0);
    EXPECT_EQ(logged("ad_loaded", "interstitial"), 1) << "the replaced load never completes";
    endAttempt();
    run(1);
    EXPECT_EQ(logged("ad_shown", "interstitial"), 1);
}

TEST_F(AdsManagerTest, TheGameSceneShowsTheAdvertLoadedInTheMenu) {
    // By id: the game scene's manager may well sit where the menu's freed one was.
    const GameObject::Id menuManager = AdsManager::instance->gameObject().id();
    run(kLoadFrames);
    enterScene("Game");
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_NE(AdsManager::instance->gameObject().id(), menuManager);
    EXPECT_TRUE(ads.interstitialLoaded()) << "the game scene's start keeps the menu's advert";
    endAttempt();
    run(1);
    EXPECT_EQ(logged("ad_shown", "interstitial"), 1);
}

TEST_F(AdsManagerTest, ARewardAddsExactlyOneHundredCoinsAndShowsTheTotal) {
    // 950 + 100 = 1050, and the store, the label and the event must agree on it. The count of
    // events is checked before the loop, which would pass on an empty log.
    prefs.SetInt(progress::kCoins, 950);
    watchVideo();
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 1050);
    EXPECT_EQ(coinLabel(), "1050");
    EXPECT_EQ(logged("reward_paid", ""), 1);
    for (const auto& e : world.events().kept()) {
        if (e.value("event", "") == "reward_paid") {
            EXPECT_EQ(e.value("coins", 0), 1050);
        }
    }
}

TEST_F(AdsManagerTest, UnshownRequestsDoNotMakeALaterVideoPayMoreThanOnce) {
    ads.failLoads = true;
    // Each press waits out the rest, so all three are real requests, and all fail. The video that
    // follows must pay 100 and not 400, and the next one 100 more.
    for (int press = 0; press < 3; ++press) {
        AdsManager::instance->rewardAdButton();
        run(kLockFrames);
    }
    ads.failLoads = false;
    watchVideo();
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 100);
    watchVideo();
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 200);
}

TEST_F(AdsManagerTest, AMenuLoadedAgainTakesTheRewardIntoItsOwnCounter) {
    enterScene("Game");
    enterScene("Menu");
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_EQ(AdsManager::instance->gameObject().name(), "Menu ads");
    watchVideo();
    EXPECT_EQ(coinLabel(), "100");
}

TEST_F(AdsManagerTest, ASecondManagerRemovesOnlyItself) {
    AdsManager* first = AdsManager::instance;
    GameObject& other = world.createObject("Other ads");
    Text& label = other.addComponent<Text>();
    // The second manager is to drop its own component and leave the object and the Text beside it,
    // since the object may carry more than adverts.
    other.addComponent<AdsManager>();
    run(1);
    EXPECT_EQ(AdsManager::instance, first);
    EXPECT_EQ(other.getComponent<AdsManager>(), nullptr);
    EXPECT_EQ(other.getComponent<Text>(), &label);
    EXPECT_EQ(world.find("Other ads"), &other);
    EXPECT_EQ(first->gameObject().getComponent<AdsManager>(), first);
}

TEST_F(AdsManagerTest, AManagerMadeWhileTheRegisteredOneIsBeingRemovedTakesOver) {
    // The old object is on its way out yet still registered when the next manager is added. That
    // one must not take it for a live rival and remove itself, or no manager would be left.
    world.destroy(AdsManager::instance->gameObject());
    AdsManager& next = world.createObject("Next ads").addComponent<AdsManager>();
    run(1);
    EXPECT_EQ(AdsManager::instance, &next);
}

TEST_F(AdsManagerTest, TheRegisteredManagerNeverOutlivesItsObjectOrItsWorld) {
    world.destroy(AdsManager::instance->gameObject());
    run(1);
    EXPECT_EQ(AdsManager::instance, nullptr);
    {
        World other;
        // Registration happens as the component is added, as no frame runs in this world. The
        // static pointer would dangle after the block if the world's teardown left it set.
        other.createObject("Ads").addComponent<AdsManager>();
        EXPECT_NE(AdsManager::instance, nullptr);
    }
    EXPECT_EQ(AdsManager::instance, nullptr) << "a world torn down whole clears it too";
}

TEST_F(AdsManagerRequestTest, TheRewardButtonRestsForThreeSecondsOfGameTime) {
    struct Case {
        float timeScale;
        int framesLocked;
    };
    // At scale 1 the 3 s take 180 frames, at 0.5 they take 360. At scale 1 a press after 179
    // frames is ignored and one after 180 gets through, which starts a new rest.
    for (const Case c : {Case{1.0f, kLockFrames}, Case{0.5f, 2 * kLockFrames}}) {
        SCOPED_TRACE(c.timeScale);
        world.setTimeScale(c.timeScale);
        ads.rewardedLoads = 0;
        AdsManager::instance->rewardAdButton();
        run(c.framesLocked - 1);
        AdsManager::instance->rewardAdButton();
        EXPECT_EQ(ads.rewardedLoads, 1);
        run(1);
        AdsManager::instance->rewardAdButton();
        EXPECT_EQ(ads.rewardedLoads, 2);
        // Waits out the second press's rest at this scale, so the next case begins with a free
        // button.
        run(c.framesLocked);
    }
}

TEST_F(AdsManagerRequestTest, HidingTheBannerBeforeShowingOneDoesNothing) {
    AdsManager::instance->HideBanner();
    // The manager asks the provider to hide only when it has shown a banner, so the first call
    // leaves the count at 0.
    EXPECT_EQ(ads.bannerHides, 0);
    AdsManager::instance->ShowBanner();
    AdsManager::instance->HideBanner();
    EXPECT_EQ(ads.bannerHides, 1);
}

} // namespace
} // namespace sky
