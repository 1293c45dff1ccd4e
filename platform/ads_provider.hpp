#pragma once

#include <functional>
#include <string>

namespace sky {

class World;

// What the game asks of an advertising provider. Providers answer later; their events are
// queued and handed to the game on the game-loop thread by update(), never from another thread.
class AdsProvider {
public:
    enum class Event { RewardedLoaded, Rewarded, RewardedClosed };
    using Listener = std::function<void(Event)>;

    virtual ~AdsProvider() = default;

    virtual void initialise(const std::string& appId) = 0;
    // Drops the held interstitial and starts loading a new one.
    virtual void loadInterstitial(const std::string& unitId) = 0;
    virtual bool interstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
    virtual void showBanner(const std::string& unitId) = 0;
    virtual void hideBanner() = 0;
    virtual void loadRewarded(const std::string& unitId) = 0;
    virtual bool rewardedLoaded() const = 0;
    virtual void showRewarded() = 0;
    // Rewarded-video events go to the listener (one at a time; setting another replaces it).
    virtual void setListener(Listener listener) = 0;
    // True while a full-screen advert (interstitial or rewarded video) has the screen, as an SDK's
    // advert takes it: the world holds its game meanwhile. It changes only in update(), so a
    // frame is held as a whole, the one the advert is closed in too.
    virtual bool holdsScreen() const = 0;

    // Called by the runtime once per frame, first of all (before the frame's input), with real
    // (unscaled) seconds.
    virtual void update(World& world, float unscaledSeconds) = 0;
};

} // namespace sky
