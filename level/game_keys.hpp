#pragma once

#include "platform/component.hpp"

namespace sky {

class GameManager;
class GameObject;

// The game scene's keyboard and gamepad. Escape or P (a gamepad's Start and the Android back key
// arrive as Escape) pause and resume the level. While the pause or the win screen is up, and only
// then (in play the arrows run and space jumps), the focus moves between that screen's buttons;
// Escape or the gamepad's B on the win screen goes to the menu.
class GameKeys : public Component {
public:
    GameManager* manager = nullptr;

    void update() override;
    // After the frame's buttons, keys and routines, so a screen that came up in this frame has
    // the focus from the next one on.
    void lateUpdate() override;

private:
    const GameObject* focusedScreen_ = nullptr;
};

} // namespace sky
