/*
 * Turns button calls into a wanted screen and lets the frame loop get there. A call that passes
 * its screen and timer checks stores the screen's code, its name and a pending flag; update() then
 * shifts the listed panels' alphas step by step until the wanted one is opaque, and clears the
 * flag. The code decides which calls are accepted while the name picks the fade, so two panels can
 * share one code. start() must run first, since it caches the overlay's animator that later screen
 * changes trigger.
 */
#include "menu/menu_manager.hpp"

#include "menu/credit_script.hpp"
#include "menu/menu_note.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/canvas_group.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/physics_scene.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/game_codes.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace sky {
namespace {

constexpr const char* kMenuName = "menu";
constexpr const char* kStageName = "stage";
constexpr const char* kLevelName = "level";
constexpr const char* kLevel2Name = "level 2";
constexpr const char* kCardsName = "cards";
constexpr const char* kSettingName = "setting";
constexpr const char* kCreditsName = "credits";
constexpr const char* kEnemyName = "enemy";

constexpr const char* kToBlack = "ToBlack";
constexpr const char* kToWhite = "ToWhite";

constexpr float kBlinkSpeed = 1.25f;   // play prompt alpha per second: one ramp in 0.8 s
constexpr float kFadeOutFactor = 2.0f; // the old screens leave twice as fast as the new arrives
constexpr float kOpaque = 1.0f;

// Points to a member rather than an object, so one constant table serves any instance. A name used
// in a fade needs an entry in it, since group()'s callers use the result without a null test.
struct NamedGroup {
    const char* name;
    CanvasGroup* MenuManager::*group;
};

constexpr std::array<NamedGroup, 8> kGroups{{
    {kMenuName, &MenuManager::startScreenCanvas},
    {kStageName, &MenuManager::stageSelectionCanvas},
    {kLevelName, &MenuManager::levelSelectionCanvas},
    {kLevel2Name, &MenuManager::levelSelectionCanvas2},
    {kCardsName, &MenuManager::cardsShopCanvas},
    {kSettingName, &MenuManager::settingCanvas},
    {kCreditsName, &MenuManager::creditsCanvas},
    {kEnemyName, &MenuManager::enemyCardsCanvas},
}};

// What a cross-fade does to the credits scroller.
enum class CreditsRule { Untouched, StopEveryFrame, StopOnCompletion, RunEveryFrame };

// A screen in neither list keeps its alpha and active state through this fade. The arriving screen
// must stay out of both lists, or it would be dimmed or switched off itself.
struct ScreenFade {
    const char* name;
    std::vector<const char*> fadeOut;
    std::vector<const char*> deactivate; // once the screen is fully in
    CreditsRule credits;
};

// The lists are deliberately uneven: stage selection fades the start screen out but keeps it
// active, and the first stage's level screen leaves the second's alone.
const std::array<ScreenFade, 8>& screenFades() {
    // Built on the first call and then shared by reference, so the per-frame lookup does not
    // rebuild the lists.
    static const std::array<ScreenFade, 8> fades{{
        {kMenuName,
         {kLevelName, kCardsName, kSettingName, kCreditsName, kStageName, kLevel2Name, kEnemyName},
         {kStageName, kLevelName, kEnemyName, kCardsName, kSettingName, kCreditsName, kLevel2Name},
         CreditsRule::StopEveryFrame},
        {kStageName,
         {kMenuName, kLevelName, kCardsName, kSettingName, kCreditsName, kLevel2Name, kEnemyName},
         {kLevelName, kEnemyName, kCardsName, kSettingName, kCreditsName, kLevel2Name},
         CreditsRule::StopOnCompletion},
        {kLevelName,
         {kStageName, kMenuName, kCardsName, kSettingName, kCreditsName, kEnemyName},
         {kEnemyName, kMenuName, kCardsName, kSettingName, kCreditsName},
         CreditsRule::Untouched},
        {kLevel2Name,
         {kStageName, kLevelName, kMenuName, kCardsName, kSettingName, kCreditsName, kEnemyName},
         {kLevelName, kMenuName, kCardsName, kSettingName, kCreditsName, kEnemyName},
         CreditsRule::Untouched},
        {kCardsName,
         {kStageName, kMenuName, kLevelName, kSettingName, kCreditsName, kEnemyName},
         {kMenuName, kLevelName, kSettingName, kCreditsName, kEnemyName},
         CreditsRule::Untouched},
        {kSettingName,
         {kCardsName, kMenuName, kLevelName, kCreditsName, kStageName, kEnemyName},
         {kCardsName, kMenuName, kLevelName, kCreditsName, kEnemyName},
         CreditsRule::StopEveryFrame},
        {kCreditsName,
         {kSettingName, kCardsName, kMenuName, kLevelName, kEnemyName},
         {kCardsName, kMenuName, kLevelName, kSettingName, kEnemyName},
         CreditsRule::RunEveryFrame},
        {kEnemyName,
         {kStageName, kLevelName, kMenuName, kCardsName, kSettingName, kCreditsName, kLevel2Name},
         {kLevelName, kMenuName, kCardsName, kSettingName, kCreditsName, kLevel2Name},
         CreditsRule::Untouched},
    }};
    return fades;
}

} // namespace

void MenuManager::start() {
    // The game scene may have left the clock stopped.
    world().setTimeScale(1.0f);
    // Cached before showNote(), which may already fire an overlay trigger.
    blackScreenAnimator = blackScreen->getComponent<Animator>();
    currentScreen = kStartScreen;
    // The menu's own fade runs on arrival too: it dims, then deactivates, whichever other panels
    // the scene left showing.
    alpha = true;
    screen = kMenuName;
    world().ui().showScreen(startScreenCanvas->gameObject());
    showNote();
}

// Nobody pressed anything: the game scene sent the player here, so no cue plays.
void MenuManager::showNote() {
    const std::optional<MenuNoteText> note = takeMenuNote(world());
    if (!note) {
        return;
    }
    world().events().emit("menu_note", {{"text", note->message}});
    const bool done = note->kind == MenuNote::Kind::GameDone;
    // Either label may be unassigned; the event above and the screen change below happen all the
    // same.
    if (Text* line = done ? gameDone : notice) {
        line->text = note->message;
        line->gameObject().setActive(true);
    }
    if (done) {
        // Uses the setting code, as ShowCredits() does, so back() leads from here to the start
        // screen.
        showScreen(kSetting, kCreditsName, false, kToBlack);
    }
}

// A tap handled here changes currentScreen before the timer and the fade run, so the new screen
// gets this frame's time at once: with a 0.02 s frame the choice timer ends the frame at 0.02, not
// 0.
void MenuManager::update() {
    if (currentScreen == kStartScreen) {
        // Stops the choice timer without clearing it. Stage and level screens reset it on entry,
        // so the leftover value cannot let a choice through early.
        delay = false;
        checkTap();
        blinkPlayText();
    }
    if (delay) {
        timer += world().time().deltaTime;
    }
    colorChanger();
}

// Any collider under the finger on the start screen leads on to the stages.
void MenuManager::checkTap() {
    const std::optional<Pointer> pointer = world().input().primaryPointer();
    if (!pointer || !pointer->pressedThisFrame) {
        return;
    }
    const Camera* camera = Camera::main(world());
    if (!camera) {
        return;
    }
    const Vec2 point = camera->screenToWorldPoint(pointer->window);
    // No direction and no length, so the cast tests just the tapped point.
    if (world().physics().raycast(point, {0.0f, 0.0f}, 0.0f, kAllLayers)) {
        ShowStageSelection();
    }
}

// The image alpha is not held within 0..1, so a ramp may overshoot by one frame's step.
void MenuManager::blinkPlayText() {
    Color color = PlayText->color;
    // Ranges, not equality, because of the overshoot: at 0.02 s a frame alpha moves by 0.025, so
    // 0.99 rises to 1.015 and the next frame turns it back to 0.99.
    if (color.a >= kOpaque) {
        direction = -1;
    } else if (color.a <= 0.0f) {
        direction = 1;
    }
    color.a += world().time().deltaTime * kBlinkSpeed * static_cast<float>(direction);
    PlayText->color = color;
}

// Takes one step of the current cross-fade. Progress lives in the panels' alphas, not in a clock,
// so choosing another screen midway continues from what each panel shows, and the abandoned fade's
// deactivate list and completion rule are not applied. At alphaSpeed 1.5 a panel starting from 0
// needs about 0.67 s, while an opaque one is gone in about 0.33 s.
void MenuManager::colorChanger() {
    if (!alpha) {
        return;
    }
    const auto& fades = screenFades();
    const auto fade = std::find_if(fades.begin(), fades.end(),
                                   [this](const ScreenFade& f) { return screen == f.name; });
    if (fade == fades.end()) {
        return;
    }
    const float step = alphaSpeed * world().time().deltaTime;
    CanvasGroup* own = group(fade->name);
    // An earlier fade may have switched this panel off.
    own->gameObject().setActive(true);
    if (fade->credits == CreditsRule::RunEveryFrame ||
        fade->credits == CreditsRule::StopEveryFrame) {
        // The stage screen's rule skips this, so a running scroller keeps its flag until that fade
        // completes.
        setCreditsRunning(fade->credits == CreditsRule::RunEveryFrame);
    }
    own->setAlpha(own->alpha() + step);
    for (const char* name : fade->fadeOut) {
        CanvasGroup* leaving = group(name);
        leaving->setAlpha(leaving->alpha() - kFadeOutFactor * step);
    }
    // Exact: the panel group holds its alpha at 1.
    if (own->alpha() == kOpaque) {
        alpha = false;
        for (const char* name : fade->deactivate) {
            group(name)->gameObject().setActive(false);
        }
        if (fade->credits == CreditsRule::StopOnCompletion) {
            setCreditsRunning(false);
        }
    }
}

// Compares text, not pointers, because a name may come from the constants or from the screen
// string.
CanvasGroup* MenuManager::group(std::string_view name) const {
    for (const NamedGroup& g : kGroups) {
        if (name == g.name) {
            return this->*g.group;
        }
    }
    return nullptr;
}

// The flag keeps its value between fades, so it stays set after the credits are fully in, until a
// fade with a stop rule clears it.
void MenuManager::setCreditsRunning(bool running) const {
    creditScroller->getComponent<CreditScript>()->start_ = running;
}

// Called only once an operation has passed its checks, so a refused press makes no sound.
void MenuManager::openScreen(int code, const char* name, bool restartTimer,
                             const char* overlayTrigger) {
    sound->button();
    showScreen(code, name, restartTimer, overlayTrigger);
}

// Only records the goal; the panels themselves move in colorChanger(). restartTimer is for the
// stage and level screens, which guard their choices; the other screens leave the timer as it was.
void MenuManager::showScreen(int code, const char* name, bool restartTimer,
                             const char* overlayTrigger) {
    currentScreen = code;
    alpha = true;
    screen = name;
    if (restartTimer) {
        timer = 0.0f;
        delay = true;
    }
    world().events().emit("screen", {{"name", screen}});
    // The keyboard's focus goes with the screen, so Enter at once presses its default button.
    world().ui().showScreen(group(screen)->gameObject());
    if (overlayTrigger) {
        blackScreenAnimator->SetTrigger(overlayTrigger);
    }
}

// ToWhite pairs with the ToBlack fired on leaving the start screen; moves among the other screens
// pass no trigger.
void MenuManager::ShowStartScreen() {
    if (currentScreen != kStartScreen) {
        openScreen(kStartScreen, kMenuName, false, kToWhite);
    }
}

void MenuManager::ShowStageSelection() {
    if (currentScreen == kStartScreen) {
        openScreen(kStageSelection, kStageName, true, kToBlack);
    } else if (currentScreen == kLevelScreen) {
        openScreen(kStageSelection, kStageName, true, nullptr);
    }
}

void MenuManager::ShowLevelSelection() {
    if (currentScreen == kStageSelection && timer > kChoiceGuard) {
        openScreen(kLevelScreen, kLevelName, true, nullptr);
    }
}

// Shares kLevelScreen with the first stage, so Play() and back() treat both alike; only the name
// selects the other panel.
void MenuManager::ShowLevelSelection2() {
    if (currentScreen == kStageSelection && timer > kChoiceGuard) {
        openScreen(kLevelScreen, kLevel2Name, true, nullptr);
    }
}

void MenuManager::ShowCardsShop() {
    if (currentScreen == kStartScreen) {
        openScreen(kCardsShop, kCardsName, false, kToBlack);
        // Read again on each accepted opening, so the label follows coins saved since the last
        // visit.
        coinText->text = std::to_string(world().prefs().GetInt(progress::kCoins));
    }
}

void MenuManager::ShowSetting() {
    if (currentScreen == kStartScreen) {
        openScreen(kSetting, kSettingName, false, kToBlack);
    }
}

void MenuManager::ShowEnemyCards() {
    if (currentScreen == kStartScreen) {
        openScreen(kEnemyCards, kEnemyName, false, kToBlack);
    }
}

void MenuManager::ShowCredits() {
    if (currentScreen == kSetting) {
        // The end-of-game line is switched on by showNote(); credits opened from the settings hide
        // it.
        if (gameDone) {
            gameDone->gameObject().setActive(false);
        }
        openScreen(kSetting, kCreditsName, false, nullptr);
    }
}

// Goes through the same guarded calls as the buttons, so on the start screen it changes nothing
// and plays no cue.
void MenuManager::back() {
    if (currentScreen == kLevelScreen) {
        ShowStageSelection();
    } else {
        ShowStartScreen();
    }
}

void MenuManager::Play(int level) {
    if (!progress::levelUnlocked(world().prefs(), level) || timer <= kChoiceGuard ||
        currentScreen != kLevelScreen) {
        return;
    }
    loadingScreen->setActive(true);
    // Stored before the load is requested, so the number is in place whenever the new scene takes
    // over.
    world().prefs().SetInt(progress::kCurrentLevel, level);
    world().events().emit("level_started", {{"level", level}});
    startRoutine(LoadLevelAsynchronously());
}

// The menu keeps running its frames until the game scene takes its place.
Routine MenuManager::LoadLevelAsynchronously() {
    // Kept in the coroutine's frame across the waits, so the load can still be asked about on the
    // next frame.
    const std::shared_ptr<const SceneLoad> load = world().loadSceneAsync(rules::kGameScene);
    if (world().sceneLoadPending()) {
        while (!load->isDone()) {
            co_await NextFrame{};
        }
    }
}

} // namespace sky
