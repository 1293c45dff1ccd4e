/*
 * Turns device events into held states and one-frame edges that the game reads by name. A physical
 * press goes through setPhysical, which records what it drives, and on to setKey, which updates
 * the key and any button bound to it; named input enters directly at setKey or setButton. A
 * control keeps one bit per holder, and an edge arises when the set of holders stops or starts
 * being empty. beginFrame has to run before a frame's events, or the last frame's edges would be
 * seen again.
 */
#include "platform/input.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace sky {
namespace {

// A name's place in this table is its index in keys_. The names have static storage, so
// physicalHolds_ can keep a view of one for as long as a press lasts.
constexpr auto kKeyNames = std::to_array<std::string_view>(
    {"space",    "escape", "return", "backspace", "f11", "left", "right", "up", "down", "left ctrl",
     "left alt", "a",      "b",      "c",         "d",   "e",    "f",     "g",  "h",    "i",
     "j",        "k",      "l",      "m",         "n",   "o",    "p",     "q",  "r",    "s",
     "t",        "u",      "v",      "w",         "x",   "y",    "z"});
static_assert(kKeyNames.size() == Input::kKeyCount);

struct ButtonBinding {
    std::string_view name;
    std::array<std::string_view, 2> keys;
};
constexpr auto kButtons = std::to_array<ButtonBinding>({
    {"Fire1", {"left ctrl", "j"}},
    {"Fire2", {"left alt", "k"}},
});
static_assert(kButtons.size() == Input::kButtonCount);

struct AxisBinding {
    std::string_view name;
    std::array<std::string_view, 2> positive;
    std::array<std::string_view, 2> negative;
};
// A row's place is also its index in analogue_.
constexpr auto kAxes = std::to_array<AxisBinding>({
    {"Horizontal", {"right", "d"}, {"left", "a"}},
    {"Vertical", {"up", "w"}, {"down", "s"}},
});
static_assert(kAxes.size() == Input::kAxisCount);

// A device's own hold is its bit; a button's bound keys share one more, set while any is down.
constexpr std::uint8_t kBoundKeysHolder = 1u << Input::kDeviceCount;

// KeyboardMouse gives 1, Touch 2 and Gamepad 4, which leaves 8 for the bound keys. So a button
// held through setButton and through a key has two separate bits, and letting go of one does not
// clear the other.
std::uint8_t deviceHolder(Device device) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(device));
}

template <std::size_t N, typename Entry, typename Name>
std::size_t indexOf(const std::array<Entry, N>& table, std::string_view name, Name nameOf,
                    const char* kind) {
    for (std::size_t i = 0; i < N; ++i) {
        if (nameOf(table[i]) == name) {
            return i;
        }
    }
    throw std::invalid_argument(std::string("unknown ") + kind + " '" + std::string(name) + "'");
}

std::size_t keyIndex(std::string_view key) {
    return indexOf(
        kKeyNames, key, [](std::string_view entry) { return entry; }, "key");
}

std::size_t buttonIndex(std::string_view button) {
    return indexOf(
        kButtons, button, [](const ButtonBinding& b) { return b.name; }, "button");
}

std::size_t axisIndex(std::string_view axis) {
    return indexOf(
        kAxes, axis, [](const AxisBinding& a) { return a.name; }, "axis");
}

// The comparison is strict: a deflection of exactly 0.5 does not count, in either direction.
bool pushed(float value) {
    return std::abs(value) > Input::kStickThreshold;
}

} // namespace

void Input::beginFrame() {
    for (Control& control : keys_) {
        control.pressed = control.released = false;
    }
    for (Control& control : buttons_) {
        control.pressed = control.released = false;
    }
    std::erase_if(pointers_, [](const Pointer& p) { return !p.down && p.id != kMouseId; });
    for (Pointer& pointer : pointers_) {
        pointer.pressedThisFrame = pointer.releasedThisFrame = false;
    }
}

// The keys give one vote and each pushed source another. With "right" held and a stick at -0.8 the
// sum is 1 - 1 = 0; with both to the right it is 2, clamped to 1.
float Input::GetAxisRaw(std::string_view axis) const {
    const std::size_t index = axisIndex(axis);
    const AxisBinding& binding = kAxes[index];
    const auto anyHeld = [this](const auto& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](auto key) { return keyHeld(key); });
    };
    float value =
        (anyHeld(binding.positive) ? 1.0f : 0.0f) - (anyHeld(binding.negative) ? 1.0f : 0.0f);
    for (float source : analogue_[index]) {
        if (pushed(source)) {
            value += source > 0.0f ? 1.0f : -1.0f;
        }
    }
    return std::clamp(value, -1.0f, 1.0f);
}

bool Input::GetKey(std::string_view key) const {
    return keyHeld(key);
}
bool Input::GetKeyDown(std::string_view key) const {
    return keys_[keyIndex(key)].pressed;
}
bool Input::GetKeyUp(std::string_view key) const {
    return keys_[keyIndex(key)].released;
}
bool Input::GetButton(std::string_view button) const {
    return buttons_[buttonIndex(button)].held();
}
bool Input::GetButtonDown(std::string_view button) const {
    return buttons_[buttonIndex(button)].pressed;
}
bool Input::GetButtonUp(std::string_view button) const {
    return buttons_[buttonIndex(button)].released;
}

// Returns a copy, which later events do not change. New pointers are added at the end of the list,
// so of several fingers the one listed longest is chosen.
std::optional<Pointer> Input::primaryPointer() const {
    const auto finger = [this](bool down) -> const Pointer* {
        const auto it = std::find_if(pointers_.begin(), pointers_.end(), [down](const Pointer& p) {
            return p.id != kMouseId && p.down == down;
        });
        return it == pointers_.end() ? nullptr : &*it;
    };
    const Pointer* chosen = finger(true);
    if (!chosen) {
        chosen = finger(false);
    }
    if (!chosen) {
        const auto mouse = std::find_if(pointers_.begin(), pointers_.end(),
                                        [](const Pointer& p) { return p.id == kMouseId; });
        chosen = mouse == pointers_.end() ? nullptr : &*mouse;
    }
    return chosen ? std::optional<Pointer>(*chosen) : std::nullopt;
}

void Input::setKey(std::string_view key, bool down, Device from) {
    const std::size_t index = keyIndex(key);
    // A release does not count as use of the device, so letting go of a key after touching the
    // screen leaves Touch as the latest.
    if (down) {
        noteDevice(from);
    }
    hold(keys_[index], deviceHolder(from), down);
    for (std::size_t b = 0; b < kButtonCount; ++b) {
        const auto& keys = kButtons[b].keys;
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            // Worked out afresh from both bound keys: with "left ctrl" and "j" down, letting go of
            // "j" leaves "Fire1" held and reports no release.
            const bool anyHeld =
                std::any_of(keys.begin(), keys.end(), [this](auto k) { return keyHeld(k); });
            hold(buttons_[b], kBoundKeysHolder, anyHeld);
        }
    }
}

void Input::setButton(std::string_view button, bool down, Device from) {
    const std::size_t index = buttonIndex(button);
    if (down) {
        noteDevice(from);
    }
    hold(buttons_[index], deviceHolder(from), down);
}

void Input::setAxisSource(std::string_view axis, Device from, float value) {
    // Stored even below the threshold, as the value stays in force until the next one: a stick's
    // return to the centre must get through to end the push.
    analogue_[axisIndex(axis)][static_cast<std::size_t>(from)] = value;
    if (pushed(value)) {
        noteDevice(from);
    }
}

void Input::setPhysicalKey(std::string_view key, bool down) {
    std::optional<std::string_view> drives;
    if (const std::optional<Action> action = bindings_.actionOfKey(key)) {
        drives = ControlBindings::actionName(*action);
    } else if (!ControlBindings::defaultKey(key)) {
        drives = kKeyNames[keyIndex(key)];
    }
    setPhysical({Device::KeyboardMouse, std::string(key)}, down, drives);
}

void Input::setPadButton(std::string_view button, bool down) {
    std::optional<std::string_view> drives;
    if (const std::optional<Action> action = bindings_.actionOfPadButton(button)) {
        drives = ControlBindings::actionName(*action);
    } else if (!ControlBindings::defaultPadButton(button)) {
        drives = ControlBindings::padKeyName(button);
    }
    setPhysical({Device::Gamepad, std::string(button)}, down, drives);
}

void Input::setPhysical(const PhysicalPress& press, bool down,
                        std::optional<std::string_view> drives) {
    const auto held =
        std::find_if(physicalHolds_.begin(), physicalHolds_.end(), [&press](const PhysicalHold& h) {
            return h.press.device == press.device && h.press.name == press.name;
        });
    if (!down) {
        if (held != physicalHolds_.end()) {
            // Copied first, because the erase leaves held pointing at nothing usable. The release
            // then goes by the recorded name and device, not by the drives argument.
            const PhysicalHold was = *held;
            physicalHolds_.erase(held);
            if (!was.drives.empty()) {
                setKey(was.drives, false, was.press.device);
            }
        }
        return;
    }
    // A repeated down for a press already recorded stops here, ahead of the capture test, so a key
    // that was held when the wait began is not caught by its own repeats.
    if (held != physicalHolds_.end()) {
        return;
    }
    if (capture_ == Capture::Waiting) {
        noteDevice(press.device);
        // The caught press is not added to physicalHolds_, so a release that follows it finds no
        // entry and lets go of nothing.
        captured_ = press;
        capture_ = Capture::Caught;
        return;
    }
    // Until takeCapture or stopCapture is called, further presses are dropped and the first one
    // caught is kept.
    if (capture_ == Capture::Caught) {
        return;
    }
    // Recorded even when it drives nothing, so that its repeats are recognised and its release
    // knows there is no key to let go.
    physicalHolds_.push_back({press, drives.value_or(std::string_view{})});
    if (drives) {
        setKey(*drives, true, press.device);
    } else {
        noteDevice(press.device);
    }
}

void Input::releasePadButtons() {
    // Gathered into a separate list first, since setPhysical erases from physicalHolds_ and would
    // upset a loop over it.
    std::vector<PhysicalHold> pads;
    for (const PhysicalHold& h : physicalHolds_) {
        if (h.press.device == Device::Gamepad) {
            pads.push_back(h);
        }
    }
    for (const PhysicalHold& h : pads) {
        setPhysical(h.press, false, std::nullopt);
    }
}

void Input::startCapture() {
    capture_ = Capture::Waiting;
}

void Input::stopCapture() {
    capture_ = Capture::Off;
}

std::optional<Input::PhysicalPress> Input::takeCapture() {
    if (capture_ != Capture::Caught) {
        return std::nullopt;
    }
    capture_ = Capture::Off;
    return captured_;
}

void Input::pointerDown(int id, Vec2 window) {
    noteDevice(id == kMouseId ? Device::KeyboardMouse : Device::Touch);
    Pointer& pointer = findOrAddPointer(id);
    pointer.window = window;
    // A second down without an up only moves the pointer. A finger lifted and put back within one
    // frame reuses its entry and shows both edges.
    if (!pointer.down) {
        pointer.down = true;
        pointer.pressedThisFrame = true;
    }
}

void Input::pointerMove(int id, Vec2 window) {
    if (id == kMouseId) {
        noteDevice(Device::KeyboardMouse);
        findOrAddPointer(id).window = window;
        return;
    }
    // A finger exists only between its down and up; stray moves after a lift are dropped.
    if (Pointer* pointer = findPointer(id); pointer && pointer->down) {
        noteDevice(Device::Touch);
        pointer->window = window;
    }
}

void Input::pointerUp(int id, Vec2 window) {
    Pointer* pointer = findPointer(id);
    if (!pointer || !pointer->down) {
        return;
    }
    pointer->window = window;
    pointer->down = false;
    pointer->releasedThisFrame = true;
}

void Input::releaseAll() {
    // With the presses forgotten, a key-up that arrives later finds no entry, and the next down
    // counts as a new press.
    physicalHolds_.clear();
    for (Control& control : keys_) {
        release(control);
    }
    for (Control& control : buttons_) {
        release(control);
    }
    for (auto& axis : analogue_) {
        axis.fill(0.0f);
    }
    for (Pointer& pointer : pointers_) {
        if (pointer.down) {
            pointer.down = false;
            pointer.releasedThisFrame = true;
        }
    }
}

void Input::useKeyDown(std::string_view key) {
    // The holders are left alone, so the key's release is still reported later. A button bound to
    // the key keeps its own pressed edge.
    keys_[keyIndex(key)].pressed = false;
}

// If the keyboard (1) and a gamepad (4) hold a key, holders is 5; the keyboard letting go leaves 4
// and no edge. Edges add up until beginFrame, so a tap that starts and ends within one frame
// leaves both pressed and released set, though the key is no longer held.
void Input::hold(Control& control, std::uint8_t holder, bool down) {
    const bool was = control.held();
    control.holders =
        static_cast<std::uint8_t>(down ? control.holders | holder : control.holders & ~holder);
    control.pressed = control.pressed || (!was && control.held());
    control.released = control.released || (was && !control.held());
}

void Input::release(Control& control) {
    if (control.held()) {
        control.holders = 0;
        control.released = true;
    }
}

bool Input::keyHeld(std::string_view key) const {
    return keys_[keyIndex(key)].held();
}

Pointer* Input::findPointer(int id) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                 [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

Pointer& Input::findOrAddPointer(int id) {
    if (Pointer* pointer = findPointer(id)) {
        return *pointer;
    }
    Pointer added;
    added.id = id;
    // The reference lasts until pointers_ next grows or shrinks, so callers use it at once and do
    // not keep it.
    return pointers_.emplace_back(added);
}

} // namespace sky
