#include "menu/ads_manager.hpp"

#include "platform/ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

namespace sky {
namespace {

constexpr int kRewardCoins = 100;
constexpr float kRewardLockSeconds = 3.0f;

// The provider's events go to whichever manager is registered when they arrive, so a video
// requested in a scene that has since gone can never call into a removed manager.
void deliver(AdsProvider::Event event) {
    AdsManager* manager = AdsManager::instance;
    if (!manager) {
        return;
    }
    switch (event) {
    case AdsProvider::Event::RewardedLoaded:
        manager->HandleOnRewardedAdLoaded();
        break;
    case AdsProvider::Event::Rewarded:
        manager->HandleOnAdRewarded();
        break;
    case AdsProvider::Event::RewardedClosed:
        manager->HandleOnRewardedAdClosed();
        break;
    }
}

} // namespace

AdsManager* AdsManager::instance = nullptr;

AdsManager::~AdsManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void AdsManager::awake() {
    // A manager whose object is on its way out no longer counts as the registered one.
    if (instance && !instance->gameObject().destroyed()) {
        world().destroy(*this);
        return;
    }
    instance = this;
}

void AdsManager::start() {
    ready = true;
    if (AdsProvider* ads = sdk()) {
        ads->initialise(appId);
    }
    if (loadOnStart) {
        ShowFullScreen();
    }
}

void AdsManager::onDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

AdsProvider* AdsManager::sdk() const {
    return world().ads();
}

void AdsManager::ShowFullScreen() {
    if (AdsProvider* ads = sdk()) {
        ads->loadInterstitial(fullScreenID);
    }
}

void AdsManager::isLoaded() {
    if (AdsProvider* ads = sdk(); ads && ads->interstitialLoaded()) {
        ads->showInterstitial();
    }
}

void AdsManager::ShowBanner() {
    if (AdsProvider* ads = sdk()) {
        ads->showBanner(bannerID);
        bannerCreated = true;
    }
}

void AdsManager::HideBanner() {
    if (AdsProvider* ads = sdk(); ads && bannerCreated) {
        ads->hideBanner();
    }
}

void AdsManager::rewardAdButton() {
    if (!ready) {
        return;
    }
    RequestRewardedAdd();
    startRoutine(rewardDelay());
}

Routine AdsManager::rewardDelay() {
    ready = false;
    co_await WaitSeconds{kRewardLockSeconds};
    ready = true;
}

void AdsManager::RequestRewardedAdd() {
    if (AdsProvider* ads = sdk()) {
        ads->loadRewarded(idReward);
        // One listener at a time: requests that never showed a video cannot make a later one
        // pay twice.
        ads->setListener(deliver);
    }
}

void AdsManager::ShowRewardedAdd() {
    if (AdsProvider* ads = sdk(); ads && ads->rewardedLoaded()) {
        ads->showRewarded();
    }
}

void AdsManager::HandleOnRewardedAdLoaded() {
    ShowRewardedAdd();
}

void AdsManager::HandleOnAdRewarded() {
    Preferences& prefs = world().prefs();
    prefs.SetInt(progress::kCoins, prefs.GetInt(progress::kCoins) + kRewardCoins);
    const int coins = prefs.GetInt(progress::kCoins);
    if (coinText) {
        coinText->text = std::to_string(coins);
    }
    world().events().emit("reward_paid", {{"coins", coins}});
}

void AdsManager::HandleOnRewardedAdClosed() {
    if (AdsProvider* ads = sdk()) {
        ads->setListener({});
    }
}

} // namespace sky
