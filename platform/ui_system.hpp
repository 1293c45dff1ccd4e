#pragma once

#include "platform/math.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Button;
class GameObject;
class Input;
class World;
struct UiNode;

// Turns pointers (mouse, fingers) and scripted presses into button presses, releases and
// clicks. Each pointer keeps the button it went down on until it is lifted.
//
// Menus may also opt in to a keyboard and gamepad focus: the directions (arrows, WASD, d-pad,
// left stick) move it to the nearest focusable button that way, return or space (the gamepad's
// A) clicks it, escape (the gamepad's Start or B) runs the back action. It is off by default,
// because in play the arrows run and space jumps, and a scene load turns it off again.
//
// While the world is held by a full-screen advert, only the buttons above the hold
// (Canvas::aboveHold) take presses, taps and holds; a press made before goes on to its release,
// without a click. The focus rests, and the back key taps the way out (Button::closesHold).
class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    void process(const Input& input);
    // Replays and tests: hold or let go of a button by name, or click it in this frame.
    void hold(std::string_view name, bool down);
    void tap(std::string_view name);
    // What a recording of this frame must say: buttons held now, buttons clicked this frame.
    std::vector<std::string> heldNames() const;
    const std::vector<std::string>& clickedThisFrame() const { return clicked_; }
    void beginFrame() { clicked_.clear(); }

    // The topmost usable button at a canvas point; usable buttons by name.
    Button* buttonAt(Vec2 canvasPoint) const;
    Button* button(std::string_view name) const;
    // Taps the way out of the hold, as the back key does.
    void closeHold();

    void setKeyboardFocus(bool on);
    bool keyboardFocus() const { return keyboardFocus_; }
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The focused button, or null: focus starts on nothing and drops when its button stops
    // being focusable or a pointer goes down.
    Button* focused() const;
    // A usable button the player can see: its groups' alpha is above 0.
    static Button* focusable(const UiNode& node);
    // The world calls this as a scene goes: its focus settings go with it.
    void sceneUnloaded();

private:
    static constexpr int kScriptedHolder = -1000;
    static constexpr int kTapHolder = kScriptedHolder - 1;
    static constexpr int kFocusHolder = kScriptedHolder - 2;

    bool takesInput(const GameObject& object) const;
    void click(Button& button, int holder);
    void tapNow(Button& button, int holder);
    void processFocus(const Input& input);
    void moveFocus(Vec2 direction);
    void setFocused(Button* button);

    World& world_;
    std::map<int, std::uint64_t> pointerTargets_; // pointer id -> object id of its button
    std::map<std::string, std::uint64_t, std::less<>> scriptedHolds_;
    std::vector<std::string> clicked_;
    bool keyboardFocus_ = false;
    std::function<void()> backAction_;
    std::optional<std::uint64_t> focused_; // object id of the focused button
    Vec2 heldDirection_;                   // the axes at the last process, for their edges
};

} // namespace sky
