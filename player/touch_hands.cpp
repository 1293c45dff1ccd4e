#include "player/touch_hands.hpp"

#include "platform/input.hpp"
#include "platform/ui_system.hpp"
#include "platform/world.hpp"
#include "rules/touch_buttons.hpp"

#include <string_view>

namespace sky {
namespace {

struct Finger {
    std::string_view key;
    // A "Fire" button strikes or throws as it comes up, and its on-screen button as it goes
    // down: the finger lands as the key is let go, and lifts in the next frame.
    bool actsOnRelease;
    const char* onScreen;
};

constexpr std::array<Finger, 5> kFingers{{
    {"left", false, touch_buttons::kRunLeft},
    {"right", false, touch_buttons::kRunRight},
    {"space", false, touch_buttons::kJump},
    {"Fire1", true, touch_buttons::kAttack},
    {"Fire2", true, touch_buttons::kThrow},
}};

} // namespace

void TouchHands::update() {
    const Input& input = world().input();
    for (std::size_t i = 0; i < kFingers.size(); ++i) {
        const Finger& f = kFingers[i];
        const bool down = f.actsOnRelease ? input.GetButtonUp(f.key) : input.GetKey(f.key);
        if (down != held_[i]) {
            world().ui().hold(f.onScreen, down);
            held_[i] = down;
        }
    }
}

} // namespace sky
