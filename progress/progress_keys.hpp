#pragma once

#include <string>

namespace sky::progress {

// The saved-progress keys. Each key is used with one type only: the comment says which.
inline constexpr const char* kFirstRun = "FirstRun 5";               // int 0/1
inline constexpr const char* kMusic = "Music";                       // int 0/1
inline constexpr const char* kSound = "Sound";                       // int 0/1
inline constexpr const char* kCoins = "Coins";                       // int, banked
inline constexpr const char* kTempCoins = "tempCoins";               // int, this attempt
inline constexpr const char* kBronze = "Bronze";                     // int worth
inline constexpr const char* kSilver = "Silver";                     // int worth
inline constexpr const char* kRedGem = "Red gem";                    // int worth
inline constexpr const char* kGreenGem = "Green gem";                // int worth
inline constexpr const char* kBlueGem = "Blue gem";                  // int worth
inline constexpr const char* kThrowPotionRate = "Throw potion rate"; // float seconds
inline constexpr const char* kInvincibility = "Invincibility";       // float seconds
inline constexpr const char* kFlames = "flames";                     // int, lifetime
inline constexpr const char* kChests = "chests";                     // int, lifetime
inline constexpr const char* kKilledEnemies = "Killed enemies";      // int, lifetime
inline constexpr const char* kCurrentLevel = "Current level";        // int level number
inline constexpr const char* kTotalCards = "Total cards";            // int
// Comfort switches; absent means on, as a fresh install has them.
inline constexpr const char* kCameraShakeOff = "Camera shake off"; // int 0/1
inline constexpr const char* kHitFlashOff = "Hit flash off";       // int 0/1

// Composed keys; numbers are plain decimal.
inline std::string levelUnlockKey(int level) {
    return std::to_string(level);
}
inline std::string levelFlamesKey(int level) {
    return std::to_string(level) + "F";
}
inline std::string levelChestsKey(int level) {
    return std::to_string(level) + "C";
}
inline std::string cardKey(int card) {
    return "Card " + std::to_string(card);
}
inline std::string achievementKey(int flag) {
    return "AC " + std::to_string(flag);
}
inline std::string enemyKey(int kind) {
    return "Enemy " + std::to_string(kind);
}
// The key and the pad button bound to an action (int, see saved_settings.hpp), by the action's
// name as the settings show it: "Key Jump", "Pad Jump".
inline std::string controlKeyKey(const std::string& action) {
    return "Key " + action;
}
inline std::string controlPadKey(const std::string& action) {
    return "Pad " + action;
}

inline constexpr int kFirstRunDone = 1; // the value of kFirstRun once the first run is over

// The reset covers numbers 0 to 29 of each composed family.
inline constexpr int kResetCount = 30;

} // namespace sky::progress
