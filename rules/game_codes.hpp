#pragma once

namespace sky::rules {

// The two scenes, by the names they are loaded under.
inline constexpr const char* kGameScene = "Game";
inline constexpr const char* kMenuScene = "Menu";

// What the game scene's buttons and keys ask GameManager::PauseManager to do.
enum PauseCode : int { kPause = 1, kResume = 2, kRestart = 3, kQuitToMenu = 4 };

// Where GameManager::LoadScene leads.
enum SceneCode : int { kToMenu = 0, kReplay = 1, kNextLevel = 2 };

} // namespace sky::rules
