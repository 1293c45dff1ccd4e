/*
 * Drives LocalAdsProvider frame by frame beside a World and checks load delays, overlays, the
 * reward countdown, taps and logged events. A test makes a request, runs some frames and then
 * looks at the provider, the world's objects, the kept event log and the list of heard events.
 * Overlays are built in the provider's update, and the listener is called from there too, so a
 * request alone puts nothing on screen. The fixture runs that update before each world frame and
 * stores with every event whether it came from inside the update.
 */
#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/rect_transform.hpp"
#include "platform/text.hpp"
#include "platform/ui_nodes.hpp"
#include "platform/world.hpp"
#include "support/counting_button.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using Event = AdsProvider::Event;

// At the fixed step of 1/60 s, 1.5 s makes 90 updates. Tests look at the state after 89 and after
// 90, so this number has to follow the provider's default exactly.
constexpr int kLoadFrames = 90;   // the default 1.5 s
constexpr int kVideoFrames = 300; // the default 5 s

// Runs frames as the runtime does: the provider's update with real time, then the frame.
class LocalAdsTest : public ::testing::Test {
protected:
    // Declared before the world because the world is given its address. Members are destroyed in
    // reverse order, so the provider outlives the world that points to it.
    LocalAdsProvider ads;
    World world{WorldServices{nullptr, nullptr, &ads}};
    // Each event the listener heard, and whether the provider's update was running then.
    std::vector<std::pair<Event, bool>> heard;
    bool updating = false;

    LocalAdsTest() {
        // logged() reads the kept events, so without this its counts would have nothing to work
        // on.
        world.events().keepInMemory(true);
        ads.setListener([this](Event e) { heard.emplace_back(e, updating); });
    }

    void run(int count) {
        for (int i = 0; i < count; ++i) {
            // The flag is up only around the provider's update, so an event sent from a request, a
            // tap or the world's frame would be stored with false.
            updating = true;
            ads.update(world, GameTime::kFixedDeltaTime);
            updating = false;
            world.frame(GameTime::kFixedDeltaTime);
        }
    }
    // Counts the kept events that match in both fields. An event without one of them reads as an
    // empty string there and so does not match.
    int logged(const std::string& name, const std::string& kind) const {
        int n = 0;
        for (const auto& e : world.events().kept()) {
            n += e.value("event", "") == name && e.value("kind", "") == kind ? 1 : 0;
        }
        return n;
    }
    // Null when no such overlay is up, which tests use to check that an advert is gone.
    GameObject* overlay(const std::string& kind) const { return world.find("Ad " + kind); }
    // Follows the found pointers unchecked, so a test must first assert that the overlay exists.
    std::string overlayLine(const std::string& kind) const {
        return overlay(kind)->findChild("AdLine")->getComponent<Text>()->text;
    }
    // The load ends on the 90th update, and the show request then needs one more update to build
    // the overlay. Relies on the default load delay.
    void showLoadedInterstitial() {
        ads.loadInterstitial("unit");
        run(kLoadFrames);
        ads.showInterstitial();
        run(1);
    }
};

TEST_F(LocalAdsTest, LoadsTakeTheirDelayInRealTimeEvenWhileGameTimeStands) {
    struct Case {
        const char* kind;
        void (LocalAdsProvider::*load)(const std::string&);
        bool (LocalAdsProvider::*loaded)() const;
    };
    // Pointers to members send both kinds of advert through the same steps. The second kind starts
    // its load only after the first has finished.
    const Case cases[] = {
        {"interstitial", &LocalAdsProvider::loadInterstitial,
         &LocalAdsProvider::interstitialLoaded},
        {"rewarded", &LocalAdsProvider::loadRewarded, &LocalAdsProvider::rewardedLoaded},
    };
    world.setTimeScale(0.0f); // the win screen stops game time before it shows an advert
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        (ads.*c.load)("unit");
        // Stops one update short of the delay: after 89 the advert must not be ready, and the 90th
        // must make it ready and log it once.
        run(kLoadFrames - 1);
        EXPECT_FALSE((ads.*c.loaded)());
        EXPECT_EQ(logged("ad_loaded", c.kind), 0);
        run(1);
        EXPECT_TRUE((ads.*c.loaded)());
        EXPECT_EQ(logged("ad_loaded", c.kind), 1);
    }
}

TEST_F(LocalAdsTest, ANewInterstitialRequestDropsTheOneHeld) {
    ads.loadInterstitial("unit");
    run(kLoadFrames);
    ads.loadInterstitial("unit");
    // The held advert is given up inside the request itself, before any update has run.
    EXPECT_FALSE(ads.interstitialLoaded());
    // Showing while the load still runs does nothing and is not remembered: no overlay comes up,
    // and the advert is still unused when the load ends on the 90th update.
    ads.showInterstitial();
    run(kLoadFrames - 1);
    EXPECT_EQ(overlay("interstitial"), nullptr);
    EXPECT_FALSE(ads.interstitialLoaded());
    run(1);
    EXPECT_TRUE(ads.interstitialLoaded());
}

TEST_F(LocalAdsTest, FailingLoadsLeaveNothingToShow) {
    ads.failLoads = true;
    ads.loadInterstitial("unit");
    ads.loadRewarded("unit");
    ads.showBanner("unit");
    // Twice the load time, so that a success arriving late would be caught as well.
    run(2 * kLoadFrames);
    ads.showInterstitial();
    ads.showRewarded();
    run(1);
    EXPECT_FALSE(ads.interstitialLoaded());
    EXPECT_FALSE(ads.rewardedLoaded());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(world.events().kept().empty());
    EXPECT_EQ(world.find("Adverts"), nullptr);
}

TEST_F(LocalAdsTest, TheRewardedVideoPaysAfterItsCountdownAndOnlyThenCanBeClosed) {
    // Even a delay of zero waits for the next update, which is why one frame is enough here but
    // none is not.
    ads.loadSeconds = 0.0f;
    ads.loadRewarded("unit");
    EXPECT_TRUE(heard.empty()) << "nothing reaches the listener from inside a request";
    run(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, Event::RewardedLoaded);
    ads.showRewarded();
    EXPECT_FALSE(ads.rewardedLoaded()) << "a shown video is used up";
    run(1);
    EXPECT_EQ(logged("ad_shown", "rewarded"), 1);
    ASSERT_NE(overlay("rewarded"), nullptr);
    EXPECT_EQ(overlayLine("rewarded"), "Your reward in 5");
    EXPECT_EQ(world.ui().button("AdClose"), nullptr);

    // With the frame above this makes 1 + 299 = 300 updates since the show request. The line still
    // reads 1 and the reward has not come; it comes on update 301.
    run(kVideoFrames - 1);
    EXPECT_EQ(overlayLine("rewarded"), "Your reward in 1");
    EXPECT_EQ(heard.size(), 1u);
    // A tap before the reward must have no effect: the next update brings Rewarded and no
    // RewardedClosed.
    world.ui().tap("AdClose");
    run(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, Event::Rewarded);

    world.ui().tap("AdClose");
    EXPECT_EQ(heard.size(), 2u) << "the close is told on the next update, not from the tap";
    run(1);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].first, Event::RewardedClosed);
    EXPECT_EQ(overlay("rewarded"), nullptr);
    for (const auto& [event, fromUpdate] : heard) {
        EXPECT_TRUE(fromUpdate);
    }
}

TEST_F(LocalAdsTest, RequestsWhileAVideoIsOnScreenAreIgnored) {
    ads.loadSeconds = 0.0f;
    ads.loadRewarded("unit");
    run(1);
    ads.showRewarded();
    run(1);
    // With no load delay, an accepted request would add a second RewardedLoaded during the frames
    // below. The count of two shows that it was dropped and not put off until later.
    ads.loadRewarded("unit");
    run(kVideoFrames);
    EXPECT_FALSE(ads.rewardedLoaded());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, Event::Rewarded);
}

TEST_F(LocalAdsTest, TheInterstitialCoversTheSceneUntilItsCloseButtonIsTapped) {
    GameObject& hud = world.createObject("HUD");
    hud.addComponent<Canvas>().sortingOrder = 40;
    GameObject& next = hud.createChild("Next");
    // The button fills its canvas, so a press at any point of it would count as a click if nothing
    // lay above.
    RectTransform::stretch(next.addComponent<RectTransform>());
    int clicks = 0;
    next.addComponent<Button>().onClick = [&clicks] { ++clicks; };

    showLoadedInterstitial();
    EXPECT_FALSE(ads.interstitialLoaded());
    EXPECT_EQ(logged("ad_shown", "interstitial"), 1);
    ASSERT_NE(overlay("interstitial"), nullptr);
    EXPECT_EQ(overlay("interstitial")->findChild("AdTitle")->getComponent<Text>()->text, "Advert");
    // The last node in draw order is the topmost one, so the close button lies above the HUD in
    // spite of that canvas's sorting order of 40.
    EXPECT_EQ(uiNodesInDrawOrder(world).back().object->name(), "AdClose");

    const Vec2 middle{640.0f, 360.0f};
    world.input().pointerDown(1, middle);
    world.ui().process(world.input());
    // Separates press and release into two input frames, as a real tap would arrive.
    world.input().beginFrame();
    world.input().pointerUp(1, middle);
    world.ui().process(world.input());
    EXPECT_EQ(clicks, 0) << "the advert takes presses meant for the scene below";

    world.ui().tap("AdClose");
    run(1);
    EXPECT_EQ(overlay("interstitial"), nullptr);
    // Shows that the button does work once the advert is gone, so the zero clicks above were the
    // overlay's doing.
    world.ui().tap("Next");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(logged("ad_shown", "interstitial"), 1);
}

TEST_F(LocalAdsTest, OverlaysSurviveSceneLoadsAndComeBackIfRemoved) {
    world.registerScene("Game", [](World& w) { w.createObject("Level"); });
    ads.showBanner("unit");
    // Its 91 frames also cover the banner's load, so both overlays are up from here on.
    showLoadedInterstitial();
    world.loadScene("Game");
    run(1);
    EXPECT_EQ(world.find("Level"), nullptr) << "a load waits while the advert holds the screen";

    world.destroy(*world.find("Adverts"));
    run(2);
    ASSERT_NE(overlay("interstitial"), nullptr) << "a removed overlay is built again";
    EXPECT_NE(world.find("AdBanner"), nullptr);
    EXPECT_EQ(logged("ad_shown", "interstitial"), 1) << "building it again is no second showing";
    world.ui().tap("AdClose");
    // This update takes the close and frees the screen, so the frame after it can carry out the
    // waiting load. A banner found afterwards has lived through the scene change and was not
    // rebuilt.
    ads.update(world, GameTime::kFixedDeltaTime);
    world.frame(GameTime::kFixedDeltaTime); // the load, with no update to build anything again
    EXPECT_EQ(overlay("interstitial"), nullptr);
    EXPECT_NE(world.find("Level"), nullptr);
    EXPECT_NE(world.find("AdBanner"), nullptr);
}

TEST_F(LocalAdsTest, TheBannerSitsAtTheBottomAndGoesWhenHidden) {
    // Hiding with no banner up is allowed and does not create the Adverts object.
    ads.hideBanner();
    run(1);
    EXPECT_EQ(world.find("Adverts"), nullptr);

    ads.showBanner("unit");
    run(kLoadFrames);
    EXPECT_EQ(logged("ad_shown", "banner"), 1);
    GameObject* banner = world.find("AdBanner");
    ASSERT_NE(banner, nullptr);
    const Rect strip = banner->getComponent<RectTransform>()->rect();
    // Canvas y grows downwards, so the strip's lower edge is y + h and has to equal the canvas
    // height.
    EXPECT_FLOAT_EQ(strip.y + strip.h, world.viewport().canvasSize().y);
    EXPECT_FLOAT_EQ(strip.w, world.viewport().canvasSize().x);

    ads.showBanner("unit");
    run(kLoadFrames);
    EXPECT_EQ(world.find("Adverts")->transform().children().size(), 1u)
        << "a new banner replaces the old one";
    ads.hideBanner();
    run(1);
    EXPECT_EQ(world.find("AdBanner"), nullptr);
}

// The banner is only a picture over the scene: a tap on it reaches the button beneath.
TEST_F(LocalAdsTest, TapsGoThroughTheBanner) {
    ads.showBanner("unit");
    run(kLoadFrames);
    const Rect strip = world.find("AdBanner")->getComponent<RectTransform>()->rect();
    const Vec2 middle{strip.x + strip.w / 2.0f, strip.y + strip.h / 2.0f};
    test::Presses presses;
    GameObject& scene = test::canvasObject(world, "Scene canvas");
    RectTransform::stretch(scene.addComponent<RectTransform>());
    // Placed at the middle of the strip with the strip's own height, so the point tested below
    // lies on both the banner and the button.
    test::countingButton(scene, "Beneath", middle, {200.0f, strip.h}, presses);
    run(1);
    EXPECT_EQ(world.ui().buttonAt(middle), world.find("Beneath")->getComponent<Button>());
}

} // namespace
} // namespace sky
