#pragma once

#include "level/menu_sounds.hpp"
#include "platform/component.hpp"

#include <string>
#include <string_view>

namespace sky {

class Animator;
class CanvasGroup;
class Image;
class Text;

// The menu's screens: decides which one is wanted, cross-fades the panel groups every frame,
// drives the black overlay, blinks the play prompt and starts a level.
class MenuManager : public Component {
public:
    // Screen codes held in currentScreen.
    static constexpr int kStartScreen = 1;
    static constexpr int kLevelScreen = 2; // either stage's level selection
    static constexpr int kCardsShop = 3;
    static constexpr int kSetting = 4; // and the credits reached from it
    static constexpr int kStageSelection = 5;
    static constexpr int kEnemyCards = 6;

    // Seconds a stage or level screen waits before it takes a choice.
    static constexpr float kChoiceGuard = 0.75f;

    int currentScreen = kStartScreen;
    GameObject* blackScreen = nullptr; // animator triggers "ToBlack" and "ToWhite"
    CanvasGroup* startScreenCanvas = nullptr;
    CanvasGroup* stageSelectionCanvas = nullptr;
    CanvasGroup* levelSelectionCanvas = nullptr;
    CanvasGroup* levelSelectionCanvas2 = nullptr;
    CanvasGroup* cardsShopCanvas = nullptr;
    CanvasGroup* settingCanvas = nullptr;
    CanvasGroup* creditsCanvas = nullptr;
    CanvasGroup* enemyCardsCanvas = nullptr;
    GameObject* creditScroller = nullptr; // carries the CreditScript
    Image* PlayText = nullptr;
    Text* coinText = nullptr;
    MenuSounds* sound = nullptr;
    GameObject* loadingScreen = nullptr;
    Text* notice = nullptr;   // on the start screen: why the game came back to the menu
    Text* gameDone = nullptr; // over the credits once the last level is won

    // The menu's buttons. A call on the wrong screen, or too early, does nothing at all.
    void ShowStartScreen();
    void ShowStageSelection();
    void ShowLevelSelection();
    void ShowLevelSelection2();
    void ShowCardsShop();
    void ShowSetting();
    void ShowEnemyCards();
    void ShowCredits();
    // Starts an unlocked level from a level screen.
    void Play(int level);
    // The keyboard's way back (Escape, or a gamepad's B): a level screen returns to stage
    // selection, every other screen but the start screen to the start screen.
    void back();

    void start() override;
    void update() override;

private:
    // The cue, the new screen, then the overlay trigger, as every accepted operation does.
    void openScreen(int code, const char* name, bool restartTimer, const char* overlayTrigger);
    void showScreen(int code, const char* name, bool restartTimer, const char* overlayTrigger);
    void showNote();
    void checkTap();
    void blinkPlayText();
    void colorChanger();
    CanvasGroup* group(std::string_view name) const;
    void setCreditsRunning(bool running) const;
    Routine LoadLevelAsynchronously();

    Animator* blackScreenAnimator = nullptr;
    int direction = -1;
    bool delay = false;
    float timer = 0.0f;
    bool alpha = false;
    std::string screen;
    float alphaSpeed = 1.5f;
};

} // namespace sky
