#pragma once

#include "platform/control_bindings.hpp"

#include <string_view>

namespace sky {
class Preferences;
}

namespace sky::progress {

// The action as the settings screen and the store name it: "Run left", "Jump", ...
std::string_view actionLabel(Action action);

// The controls are kept as the position of each name in ControlBindings' lists, counted from 1;
// 0 (absent) is the fresh install's binding. The stored bindings are laid over the defaults one
// action at a time as a press on its row would, so a damaged or unknown value leaves that action
// as it was and a damaged store never binds one key twice.
ControlBindings readControls(const Preferences& prefs);
void saveControls(Preferences& prefs, const ControlBindings& bindings);

// The comfort switches: on unless the store holds exactly 1 under their "off" keys.
bool cameraShakeOn(const Preferences& prefs);
bool hitFlashOn(const Preferences& prefs);

} // namespace sky::progress
