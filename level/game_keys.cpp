#include "level/game_keys.hpp"

#include "level/game_manager.hpp"
#include "platform/app_away.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/ui_system.hpp"
#include "platform/world.hpp"
#include "rules/game_codes.hpp"

namespace sky {
namespace {

constexpr const char* kEscapeKey = "escape";
constexpr const char* kPauseKey = "p";

bool shown(const GameObject* screen) {
    return screen && screen->activeInHierarchy();
}

bool pauseKeyPressed(const Input& input) {
    return input.GetKeyDown(kEscapeKey) || input.GetKeyDown(kPauseKey);
}

} // namespace

void GameKeys::update() {
    const Input& input = world().input();
    if (shown(manager->winCanvas)) {
        if (UiSystem::backPressed(input)) {
            manager->LoadScene(rules::kToMenu);
        }
    } else if (shown(manager->pauseCanvas)) {
        if (pauseKeyPressed(input)) {
            manager->PauseManager(rules::kResume);
        }
    } else if (shown(manager->gameCanvas) && (pauseKeyPressed(input) || appAway())) {
        // The keys stand for the HUD's pause button, so they pause only while it is shown; an app
        // sent away comes back to the pause screen, not to a level played on without its player.
        manager->PauseManager(rules::kPause);
    }
}

void GameKeys::lateUpdate() {
    const GameObject* screen = shown(manager->winCanvas)     ? manager->winCanvas
                               : shown(manager->pauseCanvas) ? manager->pauseCanvas
                                                             : nullptr;
    if (screen == focusedScreen_) {
        return;
    }
    focusedScreen_ = screen;
    UiSystem& ui = world().ui();
    ui.setKeyboardFocus(screen != nullptr);
    if (screen) {
        ui.showScreen(*screen);
    }
}

} // namespace sky
