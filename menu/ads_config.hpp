#pragma once

namespace sky::ads_config {

// The identifiers the advertising provider issues for this game. The local provider accepts any;
// a store build puts its own account's values here.
inline constexpr const char* kAppId = "skyvale-local-app";
inline constexpr const char* kBannerUnit = "";
inline constexpr const char* kRewardedUnit = "skyvale-local-rewarded";
inline constexpr const char* kInterstitialUnit = "skyvale-local-interstitial";

} // namespace sky::ads_config
