#pragma once

#include "platform/component.hpp"

#include <array>

namespace sky {

// The demo player's fingers on a touch screen. There the player does not read the keyboard, so
// each key the demo player holds becomes the on-screen button of the same control held down, as
// a finger on it would: run, jump, strike and throw, each let go when the key is.
//
// The demo player plans its jumps for the moment the keyboard is read: in the player's frame
// step, after the physics steps. A finger pressed before them would jump a step early, and the
// gap jumps it planned fall short; so the fingers press in this component's own frame step,
// which comes after the player's (it is added after the player's movement).
class TouchHands : public Component {
public:
    void update() override;

private:
    std::array<bool, 5> held_{};
};

} // namespace sky
