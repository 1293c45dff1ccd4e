#pragma once

#include "platform/control_bindings.hpp"
#include "platform/math.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class Device { KeyboardMouse, Touch, Gamepad };

struct Pointer {
    int id = 0;
    Vec2 window;
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

// The player's hands as the game reads them: named keys, the "Fire1"/"Fire2" buttons, the
// "Horizontal"/"Vertical" axes and pointers. A name the game does not know throws
// std::invalid_argument, so a misspelt name fails at once instead of silently never firing.
//
// Key names: "space", "escape", "return", "backspace", "f11", "left", "right", "up", "down",
// "left ctrl", "left alt" and "a".."z". "Fire1" follows "left ctrl" and "j", "Fire2" follows
// "left alt" and "k"; the axes follow the arrows and WASD plus each device's analogue source.
//
// These names are the actions: the physical keyboard and gamepads reach them through the
// ControlBindings (setPhysicalKey, setPadButton), everything else (replays, the demo player,
// tests) holds them by name with setKey and setButton, whatever the player has rebound.
class Input {
public:
    static constexpr int kMouseId = -1;
    // A stick counts as pushed, and as the player's latest device, only past this deflection.
    static constexpr float kStickThreshold = 0.5f;

    // Ends the previous frame: clears every "this frame" edge and drops lifted fingers.
    void beginFrame();

    // -1, 0 or 1; opposite directions held together cancel out.
    float GetAxisRaw(std::string_view axis) const;
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    // The mouse (kMouseId, listed from its first event on, hovering or not) and each finger
    // (listed while down and in the frame it was lifted), in window pixels.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    // The first finger down, else a finger lifted this frame, else the mouse.
    std::optional<Pointer> primaryPointer() const;
    Device lastDevice() const { return lastDevice_; }

    // Each device holds a key or button on its own: a gamepad letting go of "space" does not
    // release the keyboard's space bar.
    void setKey(std::string_view key, bool down, Device from = Device::KeyboardMouse);
    void setButton(std::string_view button, bool down, Device from = Device::KeyboardMouse);
    // The keyboard and the gamepads: a key by the Input name of its place on the keyboard, a pad
    // button by its ControlBindings name. It holds what the bindings make of it when it goes
    // down, and lets that go when it comes up, even if the bindings changed in between. A key
    // another action took from it drives nothing.
    void setPhysicalKey(std::string_view key, bool down);
    void setPadButton(std::string_view button, bool down);
    // A pad unplugged mid-press sends no button-up.
    void releasePadButtons();
    const ControlBindings& bindings() const { return bindings_; }
    void setBindings(const ControlBindings& bindings) { bindings_ = bindings; }

    // The settings' "press a key" wait: from startCapture() until a physical key or pad button
    // goes down, presses drive nothing (the Escape that is being bound must not also go back);
    // that press is then kept for takeCapture(), which ends the wait. Releases still act.
    struct PhysicalPress {
        Device device = Device::KeyboardMouse;
        std::string name;
    };
    void startCapture();
    void stopCapture();
    bool capturing() const { return capture_ != Capture::Off; }
    std::optional<PhysicalPress> takeCapture();

    // One analogue value in -1..1 per axis and device, kept apart from the digital keys.
    void setAxisSource(std::string_view axis, Device from, float value);
    void pointerDown(int id, Vec2 window);
    void pointerMove(int id, Vec2 window);
    void pointerUp(int id, Vec2 window);
    // Lets go of everything (reporting the releases), so nothing stays stuck after focus loss.
    void releaseAll();
    // Something has acted on this frame's press of the key: the rest of the frame sees the key
    // held but not pressed, so the one press does not act twice.
    void useKeyDown(std::string_view key);

    static constexpr std::size_t kKeyCount = 37;
    static constexpr std::size_t kButtonCount = 2;
    static constexpr std::size_t kAxisCount = 2;
    static constexpr std::size_t kDeviceCount = 3;

private:
    struct Control {
        std::uint8_t holders = 0;
        bool pressed = false;
        bool released = false;

        bool held() const { return holders != 0; }
    };

    enum class Capture { Off, Waiting, Caught };
    struct PhysicalHold {
        PhysicalPress press;
        std::string_view drives; // the Input key it holds, if any
    };

    void setPhysical(const PhysicalPress& press, bool down, std::optional<std::string_view> drives);
    static void hold(Control& control, std::uint8_t holder, bool down);
    static void release(Control& control);
    bool keyHeld(std::string_view key) const;
    void noteDevice(Device device) { lastDevice_ = device; }
    Pointer* findPointer(int id);
    Pointer& findOrAddPointer(int id);

    std::array<Control, kKeyCount> keys_{};
    std::array<Control, kButtonCount> buttons_{};
    std::array<std::array<float, kDeviceCount>, kAxisCount> analogue_{};
    std::vector<Pointer> pointers_;
    ControlBindings bindings_;
    std::vector<PhysicalHold> physicalHolds_;
    Capture capture_ = Capture::Off;
    PhysicalPress captured_;
    Device lastDevice_ = Device::KeyboardMouse;
};

} // namespace sky
