#pragma once

#include "platform/component.hpp"
#include "platform/control_bindings.hpp"

#include <array>
#include <optional>

namespace sky {

class CanvasGroup;
class MenuSounds;
class Text;

// The settings screen's control rows, one per action, each naming the action's key and pad
// button. A press of a row waits for the next key or pad button, which the action then takes; an
// action that had it takes the row's old one in exchange. The choice is kept in the store and
// reaches the keyboard and the pads at once.
class ControlSettings : public Component {
public:
    std::array<Text*, kActionCount> rowTexts{}; // by Action
    CanvasGroup* screen = nullptr;              // the settings screen: the wait ends as it fades
    MenuSounds* sound = nullptr;

    // A row's press; a second press of the waiting row gives up the wait.
    void Listen(Action action);
    void ResetControls();
    std::optional<Action> listening() const { return listening_; }

    void start() override;
    void update() override;
    void onDisable() override { stopListening(); }

private:
    void stopListening();
    void take(const ControlBindings& bindings);
    void showRows();

    std::optional<Action> listening_;
};

} // namespace sky
