#pragma once

#include <optional>
#include <string>

namespace sky {
class World;
}

namespace sky::scenes {

struct GameSceneOptions {
    bool touch = false;                   // on-screen buttons and the player's touch flag
    std::optional<std::string> levelFile; // play this file instead of the listed levels
    bool autoplay = false;                // the built-in player plays
    bool playThrough = false;             // and presses Next on every win screen
    int tracePlayerFrames = 0;            // a "player" event every this many frames; 0 for none
};

// The "Game" scene: player, camera, backgrounds, sound, the HUD, the pause, win and fader
// screens, and the level manager that spawns the level of "Current level".
void buildGameScene(World& world, const GameSceneOptions& options);

} // namespace sky::scenes
