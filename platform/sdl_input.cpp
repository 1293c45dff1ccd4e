/*
 * Translates one SDL event at a time into calls on Input, which holds the state of keys, pointers,
 * buttons and axes. handle() picks a helper by event type, and the helpers look up SDL codes in
 * constant tables to get the names Input works with. The only state kept here is the map of open
 * controllers, filled and emptied by the device events and closed by the destructor. The result
 * tells the caller whether the event was used, which is not the same as whether anything changed.
 */
#include "platform/sdl_input.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace sky {
namespace {

// The names view string literals, so they stay valid for the whole run and can be handed on
// without a copy.
struct KeyBinding {
    SDL_Scancode code;
    std::string_view name;
};
// The keys the player may bind, by their place on the keyboard.
constexpr auto kKeys = std::to_array<KeyBinding>({
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_ESCAPE, "escape"},
    {SDL_SCANCODE_RETURN, "return"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_F11, "f11"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LCTRL, "left ctrl"},
    {SDL_SCANCODE_LALT, "left alt"},
});
// Keys that mean one thing however the controls are bound.
constexpr auto kFixedKeys = std::to_array<KeyBinding>({
    {SDL_SCANCODE_AC_BACK, "escape"}, // Android's back key, once SdlInput has taken it
    {SDL_SCANCODE_KP_ENTER, "return"},
});
// Must stay in alphabetical order, as keyName() uses a letter's distance from A as the index.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

// Gives nullopt for a code that is not in the table, which callers take as a key they have no use
// for.
template <std::size_t N>
std::optional<std::string_view> nameIn(const std::array<KeyBinding, N>& keys, SDL_Scancode code) {
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [code](const KeyBinding& k) { return k.code == code; });
    return it == keys.end() ? std::nullopt : std::optional(it->name);
}

std::optional<std::string_view> keyName(SDL_Scancode code) {
    // SDL numbers the scancodes A to Z without gaps, so D is 3 past A and picks "d". The name
    // stands for the place on the keyboard, not for the letter printed there.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return kLetters.substr(static_cast<std::size_t>(code - SDL_SCANCODE_A), 1);
    }
    return nameIn(kKeys, code);
}

struct PadBinding {
    SDL_GameControllerButton button;
    std::string_view name; // as ControlBindings names it
};
// A button left out of this table, such as the guide button, is reported as unused.
constexpr auto kPadButtons = std::to_array<PadBinding>({
    {SDL_CONTROLLER_BUTTON_A, "a"},
    {SDL_CONTROLLER_BUTTON_B, "b"},
    {SDL_CONTROLLER_BUTTON_X, "x"},
    {SDL_CONTROLLER_BUTTON_Y, "y"},
    {SDL_CONTROLLER_BUTTON_BACK, "back"},
    {SDL_CONTROLLER_BUTTON_START, "start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "left stick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "right stick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "left shoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "right shoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "dpad up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "dpad down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "dpad left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "dpad right"},
});

// The largest Sint16. The smallest is -32768, which divides to just below -1, hence the clamp in
// handleControllerAxis().
constexpr float kAxisFullScale = 32767.0f;

} // namespace

SdlInput::SdlInput(Input& input) : input_(input) {
    // Back pauses a level and goes back a screen in the menu; it never leaves the game.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

// SDL must still be running its controller subsystem here, so this object has to go before SDL is
// shut down.
SdlInput::~SdlInput() {
    for (const auto& [instance, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
}

bool SdlInput::handle(const SDL_Event& event, Vec2 windowSize) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return handleKey(event.key);
    case SDL_MOUSEMOTION:
        // The same touch also arrives as finger events, so using this one too would make two
        // pointers of one finger.
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        input_.pointerMove(Input::kMouseId, {static_cast<float>(event.motion.x),
                                             static_cast<float>(event.motion.y)});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return handleMouseButton(event.button);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return handleFinger(event.tfinger, windowSize);
    case SDL_CONTROLLERDEVICEADDED:
        // The two device events use `which` differently: here it is a device index, good only for
        // opening the pad, while on removal it is the instance id that keys the map.
        return handleControllerAdded(event.cdevice.which);
    case SDL_CONTROLLERDEVICEREMOVED:
        return handleControllerRemoved(event.cdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return handleControllerButton(static_cast<SDL_GameControllerButton>(event.cbutton.button),
                                      event.type == SDL_CONTROLLERBUTTONDOWN);
    case SDL_CONTROLLERAXISMOTION:
        return handleControllerAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                                    event.caxis.value);
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) {
            return false;
        }
        // The key-up or button-up may go to another window once focus is gone, and whatever was
        // held would then stay held.
        input_.releaseAll();
        return true;
    default:
        return false;
    }
}

bool SdlInput::handleKey(const SDL_KeyboardEvent& key) {
    const std::optional<std::string_view> fixed = nameIn(kFixedKeys, key.keysym.scancode);
    const std::optional<std::string_view> name = keyName(key.keysym.scancode);
    if (!fixed && !name) {
        return false;
    }
    // Repeats come while a key stays down; after focus loss released it they must not press it
    // again, only a fresh press does.
    if (key.repeat != 0) {
        // Counts as used although nothing changes, so the caller does not treat a held key as an
        // unknown one.
        return true;
    }
    const bool down = key.type == SDL_KEYDOWN;
    // The fixed names go in through setKey() and the bindable ones through setPhysicalKey(), which
    // keeps keys such as keypad enter apart from the player's bindings.
    if (fixed) {
        input_.setKey(*fixed, down);
    } else {
        input_.setPhysicalKey(*name, down);
    }
    return true;
}

bool SdlInput::handleMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID) {
        return false;
    }
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    const Vec2 at{static_cast<float>(button.x), static_cast<float>(button.y)};
    // The left button is both a pointer press, placed at the click, and the "Fire1" button; the
    // two must go down and up together.
    if (button.button == SDL_BUTTON_LEFT) {
        if (down) {
            input_.pointerDown(Input::kMouseId, at);
        } else {
            input_.pointerUp(Input::kMouseId, at);
        }
        input_.setButton("Fire1", down);
        return true;
    }
    if (button.button == SDL_BUTTON_RIGHT) {
        // The right button only moves the pointer to the click and never presses it, so it acts as
        // "Fire2" alone.
        input_.pointerMove(Input::kMouseId, at);
        input_.setButton("Fire2", down);
        return true;
    }
    return false;
}

bool SdlInput::handleFinger(const SDL_TouchFingerEvent& finger, Vec2 windowSize) {
    const int id = static_cast<int>(finger.fingerId);
    // SDL gives a finger's place as a fraction of the window: x 0.5 in a window 1280 wide becomes
    // 640, the same units as the mouse positions.
    const Vec2 at{finger.x * windowSize.x, finger.y * windowSize.y};
    // Each finger keeps its own id from down to up, so several touches are followed side by side.
    if (finger.type == SDL_FINGERDOWN) {
        input_.pointerDown(id, at);
    } else if (finger.type == SDL_FINGERUP) {
        input_.pointerUp(id, at);
    } else {
        input_.pointerMove(id, at);
    }
    return true;
}

bool SdlInput::handleControllerAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        return false;
    }
    // The device index can shift as pads come and go; the instance id stays with the pad while it
    // is connected, and later removal events carry it.
    const SDL_JoystickID instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts opens; a pad announced twice must not keep a second reference alive.
    if (!controllers_.emplace(instance, controller).second) {
        SDL_GameControllerClose(controller);
    }
    return true;
}

bool SdlInput::handleControllerRemoved(SDL_JoystickID instance) {
    const auto it = controllers_.find(instance);
    if (it == controllers_.end()) {
        return false;
    }
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // Input is not told which pad a button or axis belongs to, so everything from pads is let go,
    // including what another connected pad had set. Without this, a pad pulled out in mid-press
    // could leave its button down or its stick tilted.
    input_.releasePadButtons();
    input_.setAxisSource("Horizontal", Device::Gamepad, 0.0f);
    input_.setAxisSource("Vertical", Device::Gamepad, 0.0f);
    return true;
}

bool SdlInput::handleControllerButton(SDL_GameControllerButton button, bool down) {
    const auto it = std::find_if(kPadButtons.begin(), kPadButtons.end(),
                                 [button](const PadBinding& b) { return b.button == button; });
    if (it == kPadButtons.end()) {
        return false;
    }
    input_.setPadButton(it->name, down);
    return true;
}

// Only the left stick is used; the right stick and the triggers give false. No dead zone is
// applied here, so small values near the centre are passed on as they are: 16384 becomes about
// 0.5.
bool SdlInput::handleControllerAxis(SDL_GameControllerAxis axis, Sint16 value) {
    const float scaled = std::clamp(static_cast<float>(value) / kAxisFullScale, -1.0f, 1.0f);
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        input_.setAxisSource("Horizontal", Device::Gamepad, scaled);
        return true;
    }
    if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL's stick y grows downwards; the game's up is +1.
        input_.setAxisSource("Vertical", Device::Gamepad, -scaled);
        return true;
    }
    return false;
}

} // namespace sky
