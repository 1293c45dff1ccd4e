/*
 * Lets the player rebind each action's key and pad button and shows the bindings as rows of text.
 * listening_ holds the one action that waits for a press, if there is one: Listen sets it and
 * starts the capture in Input, and update asks Input each frame for the caught press. A caught
 * press or a reset ends in take, which passes the whole set to Input, saves it, redraws the rows
 * and reports it. The other ways out of a wait go through stopListening, which leaves the bindings
 * alone.
 */
#include "menu/control_settings.hpp"

#include "level/menu_sounds.hpp"
#include "platform/canvas_group.hpp"
#include "platform/event_log.hpp"
#include "platform/input.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/saved_settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace sky {
namespace {

// Compared with the screen's alpha: anything lower, such as 0.99 at the start of a fade, ends the
// wait.
constexpr float kShown = 1.0f;

// "left ctrl" reads "Left Ctrl", "j" reads "J".
std::string shown(std::string_view name) {
    std::string words(name);
    bool wordStart = true;
    for (char& c : words) {
        if (wordStart) {
            // toupper is undefined for negative values, which a plain char may hold, hence the
            // unsigned cast.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        wordStart = c == ' ';
    }
    return words;
}

// Names a player knows from the pads and keyboards themselves, where the plain one is long; the
// stick cannot be bound, so "pad Left" is the d-pad.
struct Shown {
    std::string_view name;
    std::string_view words;
};
constexpr auto kShortKeys = std::to_array<Shown>({{"return", "Enter"}});
constexpr auto kShortPadButtons = std::to_array<Shown>({{"left stick", "L3"},
                                                        {"right stick", "R3"},
                                                        {"left shoulder", "LB"},
                                                        {"right shoulder", "RB"},
                                                        {"dpad up", "Up"},
                                                        {"dpad down", "Down"},
                                                        {"dpad left", "Left"},
                                                        {"dpad right", "Right"}});

// Looks for an exact match in the table and otherwise capitalises the plain name: "return" gives
// "Enter", while "space" is not listed and gives "Space".
template <std::size_t N>
std::string shown(const std::array<Shown, N>& shorter, std::string_view name) {
    const auto it = std::find_if(shorter.begin(), shorter.end(),
                                 [name](const Shown& s) { return s.name == name; });
    return it == shorter.end() ? shown(name) : std::string(it->words);
}

bool bindable(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

void ControlSettings::start() {
    showRows();
}

void ControlSettings::Listen(Action action) {
    if (sound) {
        sound->button();
    }
    if (listening_ == action) {
        stopListening();
        return;
    }
    // Pressing another row during a wait comes here too: the wait moves to the new action and the
    // capture is started anew.
    listening_ = action;
    world().input().startCapture();
    showRows();
}

void ControlSettings::ResetControls() {
    if (sound) {
        sound->button();
    }
    // Ends the wait first, so that take draws this row with its default binding and not with the
    // prompt.
    stopListening();
    take(ControlBindings{});
}

void ControlSettings::update() {
    if (!listening_) {
        return;
    }
    // Leaving the screen (Android's back key, the back button) must not leave the keys caught.
    if (screen && screen->alpha() < kShown) {
        stopListening();
        return;
    }
    Input& input = world().input();
    const std::optional<Input::PhysicalPress> press = input.takeCapture();
    if (!press) {
        return;
    }
    const Action action = *listening_;
    // Cleared before take, whose showRows would otherwise still draw the prompt in this row.
    listening_.reset();
    ControlBindings bindings = input.bindings();
    // The device decides which half of the binding changes; the other half stays. A press whose
    // name is not in the device's list binds nothing, yet it still ends the wait, and take redraws
    // the row with its old names.
    if (press->device == Device::Gamepad) {
        if (bindable(ControlBindings::padButtonNames(), press->name)) {
            bindings.bindPadButton(action, press->name);
        }
    } else if (bindable(ControlBindings::keyNames(), press->name)) {
        bindings.bindKey(action, press->name);
    }
    take(bindings);
}

// Does nothing when no row waits, so onDisable and ResetControls can call it at any time.
void ControlSettings::stopListening() {
    if (!listening_) {
        return;
    }
    listening_.reset();
    world().input().stopCapture();
    showRows();
}

void ControlSettings::take(const ControlBindings& bindings) {
    // Input gets the set before showRows runs, because the rows are drawn from Input's bindings.
    world().input().setBindings(bindings);
    progress::saveControls(world().prefs(), bindings);
    showRows();
    nlohmann::json keys = nlohmann::json::object();
    nlohmann::json pads = nlohmann::json::object();
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        const std::string label(progress::actionLabel(action));
        keys[label] = bindings.key(action);
        pads[label] = bindings.padButton(action);
    }
    world().events().emit("controls", {{"keys", keys}, {"pads", pads}});
}

void ControlSettings::showRows() {
    const ControlBindings& bindings = world().input().bindings();
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        if (!rowTexts[i]) {
            continue;
        }
        const std::string label(progress::actionLabel(action));
        // An empty listening_ equals no action, so without a wait each row shows its names: key
        // "return" and pad button "dpad up" give the label followed by ": Enter / pad Up".
        rowTexts[i]->text = listening_ == action
                                ? label + ": press a key or button"
                                : label + ": " + shown(kShortKeys, bindings.key(action)) +
                                      " / pad " +
                                      shown(kShortPadButtons, bindings.padButton(action));
    }
}

} // namespace sky
