#include "player/next_level_presser.hpp"

#include "platform/ui_system.hpp"

namespace sky {
namespace {

constexpr const char* kNextButton = "Next";

} // namespace

void NextLevelPresser::start() {
    world().addInputDriver(*this);
}

void NextLevelPresser::onDestroy() {
    world().removeInputDriver(*this);
}

void NextLevelPresser::steer(Input&) {
    if (world().screenHeld() || world().time().timeScale != 0.0f) {
        return;
    }
    // Only a Next that a finger could press takes the tap.
    world().ui().tap(kNextButton);
}

} // namespace sky
