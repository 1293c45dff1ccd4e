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
// because in play the arrows run and space jumps, and a scene load turns it off again. While it
// is on, return and space belong to it: the rest of the frame does not see them go down.
//
// While the world is held by a full-screen advert, only the buttons above the hold
// (Canvas::aboveHold) take presses, taps and holds; a press made before goes on to its release,
// without a click. The focus rests, and the back key taps the way out (Button::closesHold).
class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    void process(Input& input);
    // Replays and tests: hold or let go of a button by name, or click it in this frame, as a
    // finger at its middle would: a button hidden, faded out or covered takes neither.
    void hold(std::string_view name, bool down);
    void tap(std::string_view name);
    // What a recording of this frame must say: buttons held now, buttons clicked this frame.
    std::vector<std::string> heldNames() const;
    const std::vector<std::string>& clickedThisFrame() const { return clicked_; }
    void beginFrame() { clicked_.clear(); }

    // What a pointer at a canvas point presses: the topmost button seen and usable there,
    // unless a picture above it (an image that is a target) stops the pointer first.
    Button* buttonAt(Vec2 canvasPoint) const;
    // The named button, if a pointer at its middle would press it.
    Button* button(std::string_view name) const;
    // Taps the way out of the hold, as the back key does.
    void closeHold();

    void setKeyboardFocus(bool on);
    bool keyboardFocus() const { return keyboardFocus_; }
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // Escape, or the gamepad's B (the keyboard's Fire2 keys throw instead).
    static bool backPressed(const Input& input);
    // The screen now shown (a panel or a canvas): the focus moves only among its buttons, and
    // lands on its default one as soon as the player can see it. Until a scene shows one, the
    // focus moves among every button.
    void showScreen(const GameObject& screen);
    // The focused button, or null: focus starts on nothing (or the shown screen's default) and
    // drops when its button stops being focusable or a pointer goes down.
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
    void processFocus(Input& input);
    void moveFocus(Vec2 direction);
    void setFocused(Button* button);
    // A pointer is in use: no highlight, and none to come from a shown screen's default.
    void dropFocus();
    std::vector<Button*> focusCandidates() const;

    World& world_;
    std::map<int, std::uint64_t> pointerTargets_; // pointer id -> object id of its button
    std::map<std::string, std::uint64_t, std::less<>> scriptedHolds_;
    std::vector<std::string> clicked_;
    bool keyboardFocus_ = false;
    std::function<void()> backAction_;
    std::optional<std::uint64_t> focused_; // object id of the focused button
    std::optional<std::uint64_t> screen_;  // object id of the shown screen
    bool defaultPending_ = false;          // the shown screen's default is still to be focused
    Vec2 heldDirection_;                   // the axes at the last process, for their edges
};

} // namespace sky
