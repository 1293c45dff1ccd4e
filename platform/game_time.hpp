#pragma once

#include <cstdint>

namespace sky {

// The clock the components read. Scaled values stop when the time scale is 0.
struct GameTime {
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;

    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double time = 0.0; // scaled seconds since the program began
    double unscaledTime = 0.0;
    std::int64_t frameCount = 0;

    void advance(float unscaledSeconds) {
        unscaledDeltaTime = unscaledSeconds;
        deltaTime = unscaledSeconds * timeScale;
        time += deltaTime;
        unscaledTime += unscaledSeconds;
        ++frameCount;
    }
    // A frame in which the game is held: real time and the frame count go on, game time does not.
    void hold(float unscaledSeconds) {
        unscaledDeltaTime = unscaledSeconds;
        deltaTime = 0.0f;
        unscaledTime += unscaledSeconds;
        ++frameCount;
    }
};

} // namespace sky
