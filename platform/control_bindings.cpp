/*
 * Looks names up in fixed tables of keys and pad buttons, and changes which name drives each
 * action. A lookup yields a position in an array, and in the bindings that position cast to Action
 * is the answer, so both arrays must follow the order of the Action enum. Binding swaps the
 * caller's name for the table's equal one, then trades places with any action that held it.
 * Questions about a fresh install go to a default-constructed ControlBindings, so the member
 * initialisers are the single list of defaults.
 */
#include "platform/control_bindings.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sky {
namespace {

// F11 stays the full screen key.
constexpr auto kKeyNames = std::to_array<std::string_view>(
    {"space",    "return", "backspace", "escape", "left", "right", "up", "down", "left ctrl",
     "left alt", "a",      "b",         "c",      "d",    "e",     "f",  "g",    "h",
     "i",        "j",      "k",         "l",      "m",    "n",     "o",  "p",    "q",
     "r",        "s",      "t",         "u",      "v",    "w",     "x",  "y",    "z"});

// The guide button belongs to the system.
constexpr auto kPadButtonNames = std::to_array<std::string_view>(
    {"a", "b", "x", "y", "back", "start", "left stick", "right stick", "left shoulder",
     "right shoulder", "dpad up", "dpad down", "dpad left", "dpad right"});

struct PadKey {
    std::string_view button;
    std::string_view key;
};
// Both buttons can also be bound to an action, and this table knows nothing of that: a caller must
// ask actionOfPadButton as well.
constexpr auto kPadKeys = std::to_array<PadKey>({{"dpad up", "up"}, {"dpad down", "down"}});

template <std::size_t N>
std::optional<std::size_t> find(const std::array<std::string_view, N>& names,
                                std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? std::nullopt
                             : std::optional(static_cast<std::size_t>(it - names.begin()));
}

// The name as the table holds it, so the bindings never point into a caller's string.
template <std::size_t N>
std::string_view known(const std::array<std::string_view, N>& names, std::string_view name,
                       const char* kind) {
    if (const auto at = find(names, name)) {
        return names[*at];
    }
    throw std::invalid_argument(std::string("unknown ") + kind + " '" + std::string(name) + "'");
}

// With Jump on "space" and Strike on "j", binding Jump to "j" first gives Strike "space" and then
// Jump "j". The holder must be served first, while the action's old name is still in its slot.
// Binding a name the action already has changes nothing.
void bind(std::array<std::string_view, kActionCount>& bound, std::size_t action,
          std::string_view name) {
    if (const auto holder = find(bound, name)) {
        bound[*holder] = bound[action];
    }
    bound[action] = name;
}

} // namespace

std::span<const std::string_view> ControlBindings::keyNames() {
    return kKeyNames;
}

std::span<const std::string_view> ControlBindings::padButtonNames() {
    return kPadButtonNames;
}

std::string_view ControlBindings::actionName(Action action) {
    // The returned view points at a string literal, so it outlives the temporary.
    return ControlBindings{}.key(action);
}

std::optional<std::string_view> ControlBindings::padKeyName(std::string_view button) {
    const auto it = std::find_if(kPadKeys.begin(), kPadKeys.end(),
                                 [button](const PadKey& p) { return p.button == button; });
    return it == kPadKeys.end() ? std::nullopt : std::optional(it->key);
}

std::optional<Action> ControlBindings::actionOfKey(std::string_view key) const {
    const auto at = find(keys_, key);
    return at ? std::optional(static_cast<Action>(*at)) : std::nullopt;
}

std::optional<Action> ControlBindings::actionOfPadButton(std::string_view button) const {
    const auto at = find(pads_, button);
    return at ? std::optional(static_cast<Action>(*at)) : std::nullopt;
}

bool ControlBindings::defaultKey(std::string_view key) {
    return ControlBindings{}.actionOfKey(key).has_value();
}

bool ControlBindings::defaultPadButton(std::string_view button) {
    return ControlBindings{}.actionOfPadButton(button).has_value();
}

void ControlBindings::bindKey(Action action, std::string_view key) {
    // An unknown name throws in known(), before bind() runs, so the bindings stay as they were.
    bind(keys_, index(action), known(kKeyNames, key, "key"));
}

void ControlBindings::bindPadButton(Action action, std::string_view button) {
    bind(pads_, index(action), known(kPadButtonNames, button, "pad button"));
}

} // namespace sky
