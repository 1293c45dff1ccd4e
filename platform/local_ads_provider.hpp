#pragma once

#include "platform/ads_provider.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class GameObject;

// The advertising provider that ships with the game. Adverts "load" after a delay of real time
// and appear as overlays drawn over every scene: a full-screen advert with a close control, a
// rewarded video that pays after a countdown and only then offers its close control, and a banner
// strip at the bottom. The overlays live on a canvas kept across scene loads; a full-screen one
// holds the screen, and its close control is the way out that the back key taps.
class LocalAdsProvider : public AdsProvider {
public:
    static constexpr float kDefaultLoadSeconds = 1.5f;
    static constexpr float kDefaultRewardedSeconds = 5.0f;
    // Above every canvas of the game's own scenes.
    static constexpr int kOverlaySortingOrder = 1000;

    // Real seconds from a load request to the advert being ready.
    float loadSeconds = kDefaultLoadSeconds;
    // Every load ends without an advert, to try the game without any.
    bool failLoads = false;
    // Real seconds a rewarded video plays before it pays.
    float rewardedSeconds = kDefaultRewardedSeconds;

    // The local provider has no account to sign in to.
    void initialise(const std::string&) override {}
    void loadInterstitial(const std::string& unitId) override;
    bool interstitialLoaded() const override;
    void showInterstitial() override;
    void showBanner(const std::string& unitId) override;
    void hideBanner() override;
    // Ignored while a video is on screen: there is one rewarded video at a time.
    void loadRewarded(const std::string& unitId) override;
    bool rewardedLoaded() const override;
    void showRewarded() override;
    void setListener(Listener listener) override { listener_ = std::move(listener); }
    bool holdsScreen() const override { return holding_; }

    void update(World& world, float unscaledSeconds) override;

private:
    using ObjectId = std::uint64_t;
    static constexpr ObjectId kNoObject = 0;

    enum class Stage { Idle, Loading, Loaded };
    struct Load {
        Stage stage = Stage::Idle;
        double remaining = 0.0;
    };
    // Pending: asked to show, not yet on screen. Playing: on screen, close control hidden.
    enum class View { Hidden, Pending, Playing, Closable };
    struct Overlay {
        const char* kind;
        bool paysReward;
        View view = View::Hidden;
        double countdown = 0.0;
        ObjectId panel = kNoObject;
    };

    void start(Load& load) const;
    void show(Load& load, Overlay& overlay) const;
    // Returns true when the load has just produced an advert.
    bool finishLoad(Load& load, double seconds) const;
    void close(Overlay& overlay, GameObject& panel);

    // Frame steps, in order.
    void adoptWorld(World& world);
    void advanceLoads(World& world, double seconds);
    void advanceCountdown(double seconds);
    void deliverEvents();
    void syncOverlays(World& world);

    GameObject& canvas(World& world);
    void syncOverlay(World& world, Overlay& overlay);
    void syncBanner(World& world);
    GameObject& buildOverlayPanel(World& world, Overlay& overlay);
    static std::string overlayLine(const Overlay& overlay);

    Load interstitialLoad_;
    Load rewardedLoad_;
    Load bannerLoad_;
    Overlay interstitial_{"interstitial", false};
    Overlay rewarded_{"rewarded", true};
    ObjectId bannerPanel_ = kNoObject;
    ObjectId canvas_ = kNoObject;
    // Object ids mean something only in the world they were made in.
    const World* overlayWorld_ = nullptr;
    // A full-screen overlay was up at the last update.
    bool holding_ = false;

    Listener listener_;
    std::vector<Event> queued_;
};

} // namespace sky
