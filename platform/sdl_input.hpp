#pragma once

#include "platform/input.hpp"
#include "platform/math.hpp"

#include <SDL.h>
#include <cstddef>
#include <map>

namespace sky {

// Turns SDL's events into Input. Platform-internal: only the main loop and tests include it.
// Keys are read by position (scancode), so WASD/J/K sit under the same fingers on any layout.
class SdlInput {
public:
    // Takes Android's back key for the game (SDL would otherwise let the system close it).
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Returns false for events it did not use. Mouse events SDL makes up from touches are
    // refused; finger x/y (0..1) are scaled by windowSize. Focus loss releases everything.
    bool handle(const SDL_Event& event, Vec2 windowSize);

    std::size_t openControllers() const { return controllers_.size(); }

private:
    bool handleKey(const SDL_KeyboardEvent& key);
    bool handleMouseButton(const SDL_MouseButtonEvent& button);
    bool handleFinger(const SDL_TouchFingerEvent& finger, Vec2 windowSize);
    bool handleControllerAdded(int deviceIndex);
    bool handleControllerRemoved(SDL_JoystickID instance);
    bool handleControllerButton(SDL_GameControllerButton button, bool down);
    bool handleControllerAxis(SDL_GameControllerAxis axis, Sint16 value);

    Input& input_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

} // namespace sky
