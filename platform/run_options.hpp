#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sky {

// A phone shows the on-screen buttons and plays by them, with no flag to ask for it.
#ifdef __ANDROID__
inline constexpr bool kTouchBuild = true;
#else
inline constexpr bool kTouchBuild = false;
#endif

// How one run of the game is set up, from the command line.
struct RunOptions {
    enum class WindowMode { Default, Windowed, Fullscreen };

    WindowMode windowMode = WindowMode::Default;
    bool headless = false;
    bool touch = kTouchBuild;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<double> maxSeconds;
    std::optional<std::string> eventsPath;
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    std::optional<std::string> screenshotPath;
    double screenshotAtSeconds = 0.0;
    std::optional<int> level;             // play this level at once
    std::optional<std::string> levelFile; // play a level file that is not in the list
    bool checkLevels = false;             // validate levels and stop: these, or the listed ones
    std::vector<std::string> levelsToCheck;
    bool autoplay = false;     // a built-in player plays the level
    bool playThrough = false;  // with autoplay, it presses Next on every win screen
    int tracePlayerFrames = 0; // with events, a "player" line every this many frames; 0 for none
    bool debugDraw = false;    // wire shapes of what the enemies and player cast
    bool mixPeak = false;      // headless: print the loudest moment of the run's sound at its end
    int windowWidth = 1280;    // the window, or the headless screen of a screenshot
    int windowHeight = 720;
};

} // namespace sky
