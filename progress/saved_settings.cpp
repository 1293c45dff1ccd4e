/*
 * Converts control bindings to and from stored ints, and reads the comfort switches. A binding is
 * saved as its name's place in the list, counted from 1, with 0 for the default. Reading starts
 * from default bindings and overrides those whose number names something.
 */
#include "progress/saved_settings.hpp"

#include "platform/preferences.hpp"
#include "progress/progress_keys.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace sky::progress {
namespace {

constexpr int kSwitchedOff = 1;
constexpr int kFreshInstall = 0;

constexpr auto kActions = std::to_array<Action>({Action::RunLeft, Action::RunRight, Action::Jump,
                                                 Action::Strike, Action::Throw, Action::Pause});
static_assert(kActions.size() == kActionCount);

// Indexed by the Action's value, so the order must match the enum. The text is also part of the
// saved key: rewording a label loses the bindings stored under it.
constexpr auto kActionLabels =
    std::to_array<std::string_view>({"Run left", "Run right", "Jump", "Strike", "Throw", "Pause"});
static_assert(kActionLabels.size() == kActionCount);

// The third name gives 3. A name not in the list gives the size plus 1, which named() turns down.
// Reordering a list would change what saved numbers mean.
int stored(std::span<const std::string_view> names, std::string_view name) {
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
}

// The name a stored number stands for, or nothing when it stands for none.
const std::string_view* named(std::span<const std::string_view> names, int value) {
    if (value < 1 || value > static_cast<int>(names.size())) {
        return nullptr;
    }
    return &names[static_cast<std::size_t>(value - 1)];
}

} // namespace

std::string_view actionLabel(Action action) {
    return kActionLabels[static_cast<std::size_t>(action)];
}

ControlBindings readControls(const Preferences& prefs) {
    ControlBindings bindings;
    for (const Action action : kActions) {
        const std::string label(actionLabel(action));
        // For 0 or a number beyond the list the default binding stays, so a damaged entry costs
        // only itself.
        if (const auto* key =
                named(ControlBindings::keyNames(), prefs.GetInt(controlKeyKey(label)))) {
            bindings.bindKey(action, *key);
        }
        if (const auto* button =
                named(ControlBindings::padButtonNames(), prefs.GetInt(controlPadKey(label)))) {
            bindings.bindPadButton(action, *button);
        }
    }
    return bindings;
}

void saveControls(Preferences& prefs, const ControlBindings& bindings) {
    // Default bindings to compare against; both devices are written for each action, so an old
    // custom number is overwritten with 0 when its default returns.
    const ControlBindings fresh;
    for (const Action action : kActions) {
        const std::string label(actionLabel(action));
        const auto write = [&prefs](const std::string& key, std::span<const std::string_view> names,
                                    std::string_view now, std::string_view before) {
            // A fresh install's binding is kept as 0, so an absent key and a reset read the same.
            prefs.SetInt(key, now == before ? kFreshInstall : stored(names, now));
        };
        write(controlKeyKey(label), ControlBindings::keyNames(), bindings.key(action),
              fresh.key(action));
        write(controlPadKey(label), ControlBindings::padButtonNames(), bindings.padButton(action),
              fresh.padButton(action));
    }
}

bool cameraShakeOn(const Preferences& prefs) {
    // Only an exact 1 switches it off; any other number leaves it on.
    return prefs.GetInt(kCameraShakeOff) != kSwitchedOff;
}

bool hitFlashOn(const Preferences& prefs) {
    return prefs.GetInt(kHitFlashOff) != kSwitchedOff;
}

} // namespace sky::progress
