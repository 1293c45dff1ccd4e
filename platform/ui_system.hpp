#pragma once

#include "platform/math.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Button;
class Input;
class World;

// Turns pointers (mouse, fingers) and scripted presses into button presses, releases and
// clicks. Each pointer keeps the button it went down on until it is lifted.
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

private:
    static constexpr int kScriptedHolder = -1000;

    void click(Button& button, int holder);

    World& world_;
    std::map<int, std::uint64_t> pointerTargets_; // pointer id -> object id of its button
    std::map<std::string, std::uint64_t, std::less<>> scriptedHolds_;
    std::vector<std::string> clicked_;
};

} // namespace sky
