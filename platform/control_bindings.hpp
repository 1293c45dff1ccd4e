#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace sky {

// What the player can move to other keys and pad buttons.
enum class Action { RunLeft, RunRight, Jump, Strike, Throw, Pause };
inline constexpr std::size_t kActionCount = 6;

// Which key of the keyboard and which gamepad button drive each action. The rest of the game
// (menus, the player, replays, the demo player) never sees the physical keys: it reads an action
// by the Input name of the key that drives it on a fresh install (actionName), so "space" stands
// for the jump however it is bound, and a rebinding changes only what the physical keys mean.
//
// Keys go by their Input names ("space", "left ctrl", "a"...), pad buttons by the names of
// padButtonNames(). Each key and each pad button drives at most one action.
class ControlBindings {
public:
    // What can be bound. Their order is part of the saved settings: new names go at the end.
    static std::span<const std::string_view> keyNames();
    static std::span<const std::string_view> padButtonNames();
    // "left", "right", "space", "j", "k", "escape".
    static std::string_view actionName(Action action);
    // The gamepad's buttons that mean a key without being an action's ("dpad up" is "up").
    static std::optional<std::string_view> padKeyName(std::string_view button);

    std::string_view key(Action action) const { return keys_[index(action)]; }
    std::string_view padButton(Action action) const { return pads_[index(action)]; }
    std::optional<Action> actionOfKey(std::string_view key) const;
    std::optional<Action> actionOfPadButton(std::string_view button) const;
    // A key or button that drives an action on a fresh install.
    static bool defaultKey(std::string_view key);
    static bool defaultPadButton(std::string_view button);

    // The action takes the key; an action that had it takes this one's old key, so nothing is
    // ever left unbound or bound twice. An unknown name throws std::invalid_argument.
    void bindKey(Action action, std::string_view key);
    void bindPadButton(Action action, std::string_view button);
    void reset() { *this = ControlBindings{}; }

    bool operator==(const ControlBindings&) const = default;

private:
    static std::size_t index(Action action) { return static_cast<std::size_t>(action); }

    std::array<std::string_view, kActionCount> keys_{"left", "right", "space", "j", "k", "escape"};
    std::array<std::string_view, kActionCount> pads_{"dpad left", "dpad right", "a",
                                                     "x",         "b",          "start"};
};

} // namespace sky
