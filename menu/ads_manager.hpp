#pragma once

#include "menu/ads_config.hpp"
#include "platform/component.hpp"
#include "platform/routine.hpp"

#include <string>

namespace sky {

class AdsProvider;
class Text;

// The one way into the advertising provider: a full-screen advert at the end of a level
// attempt, a rewarded video that pays 100 coins, and a banner. Others reach it through
// AdsManager::instance.
class AdsManager : public Component {
public:
    static AdsManager* instance;

    Text* coinText = nullptr;
    // The menu's manager loads the first full-screen advert; the game scene's keeps that one.
    bool loadOnStart = true;

    // A world torn down without removing its objects must not leave instance naming this one.
    ~AdsManager() override;

    void ShowFullScreen();
    void isLoaded();
    void ShowBanner();
    void HideBanner();
    void rewardAdButton();
    void RequestRewardedAdd();
    void ShowRewardedAdd();
    void HandleOnRewardedAdLoaded();
    void HandleOnAdRewarded();
    void HandleOnRewardedAdClosed();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    Routine rewardDelay();
    AdsProvider* sdk() const;

    std::string appId = ads_config::kAppId;
    bool bannerCreated = false;
    std::string bannerID = ads_config::kBannerUnit;
    std::string idReward = ads_config::kRewardedUnit;
    std::string fullScreenID = ads_config::kInterstitialUnit;
    bool ready = true;
};

} // namespace sky
