#pragma once

#include "progress/progress_keys.hpp"

namespace sky::tags {

// The tags that components look up or compare; scenes and prefabs give them. Each is spelled
// here alone.
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kManager = "Manager";
inline constexpr const char* kPlayerSounds = "Player sounds";
inline constexpr const char* kWorldSounds = "World sounds";
inline constexpr const char* kPotionSounds = "Potion sounds";
inline constexpr const char* kScreen = "Screen"; // the game scene's full-screen fader
inline constexpr const char* kSignBoard = "Sign board";
inline constexpr const char* kEndGame = "End game";
inline constexpr const char* kFall = "Fall"; // the zone below the level that takes a life
inline constexpr const char* kSpikes = "Spikes";
inline constexpr const char* kLife = "Life";
inline constexpr const char* kGroundPotion = "Ground potion";
inline constexpr const char* kFlame = "Flame";
inline constexpr const char* kSign = "Sign";
inline constexpr const char* kPump = "Pump";
inline constexpr const char* kGameServices = "Game services"; // kept across scene loads
// A coin's or a gem's tag is also the key its worth is saved under.
inline constexpr const char* kBronze = progress::kBronze;
inline constexpr const char* kSilver = progress::kSilver;
inline constexpr const char* kRedGem = progress::kRedGem;
inline constexpr const char* kGreenGem = progress::kGreenGem;
inline constexpr const char* kBlueGem = progress::kBlueGem;

} // namespace sky::tags
