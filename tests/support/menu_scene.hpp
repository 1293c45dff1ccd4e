#pragma once

#include "level/menu_sounds.hpp"
#include "menu/credit_script.hpp"
#include "menu/level_script.hpp"
#include "menu/menu_manager.hpp"
#include "platform/animator.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/camera.hpp"
#include "platform/canvas_group.hpp"
#include "platform/game_time.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "support/headless_world.hpp"

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky::test {

// A menu world: a store holding the first-run values, a simulated sound device, and an empty
// "Game" scene for a level start to load.
class MenuStore : public HeadlessWorld {
public:
    static constexpr int kCueFrames = 30;

    MenuStore() {
        progress::runFirstRunRule(prefs);
        world.registerScene("Game", [](World&) {});
    }
};

// A level button with its image, label and three flame and three chest icons, all shown.
struct LevelButton {
    GameObject* object = nullptr;
    Image* image = nullptr;
    LevelScript* script = nullptr;
    std::vector<GameObject*> flames;
    std::vector<GameObject*> chests;
};

inline LevelButton addLevelButton(World& world, int level) {
    constexpr int kIcons = 3;
    World::BuildScope build(world);
    LevelButton b;
    b.object = &world.createObject("Level " + std::to_string(level));
    b.image = &b.object->addComponent<Image>();
    b.script = &b.object->addComponent<LevelScript>();
    const auto icons = [&](const char* kind) {
        std::vector<GameObject*> list;
        for (int i = 0; i < kIcons; ++i) {
            GameObject& icon = b.object->createChild(kind + std::to_string(i));
            icon.addComponent<Image>();
            list.push_back(&icon);
        }
        return list;
    };
    b.flames = icons("Flame ");
    b.chests = icons("Chest ");
    b.script->flameList = b.flames;
    b.script->chestList = b.chests;
    b.script->text = &b.object->createChild("Label").addComponent<Text>();
    return b;
}

// The menu scene: the camera, a tap area under the middle of the window, the button cue player,
// the eight panel groups (the start screen opaque, the others clear, all active), the overlay
// with "ToBlack"/"ToWhite", the play prompt, the coin label, a hidden loading screen, the
// credits scroller and the manager. Nothing has started yet.
class MenuScene : public MenuStore {
public:
    static constexpr Vec2 kWindowMiddle{640.0f, 360.0f};
    static constexpr Vec2 kWindowCorner{20.0f, 20.0f};

    ClipId buttonCue = audio->createClip(
        std::vector<std::int16_t>(static_cast<std::size_t>(kCueFrames * kSamplesPerFrame)),
        kSampleRate);
    MenuSounds* sound = nullptr;
    AudioSource* soundSource = nullptr;
    Animator* overlay = nullptr;
    MenuManager* menu = nullptr;
    CreditScript* credits = nullptr;

    MenuScene() {
        World::BuildScope build(world);
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag(Camera::kMainTag);
        camera_ = &cam.addComponent<Camera>();

        GameObject& sounds = world.createObject("Menu sounds");
        soundSource = &sounds.addComponent<AudioSource>();
        sound = &sounds.addComponent<MenuSounds>();
        sound->buttonClip = buttonCue;

        GameObject& black = world.createObject("Black screen");
        black.addComponent<Image>();
        overlay = &black.addComponent<Animator>();
        overlay->controller = std::make_shared<const AnimatorController>(overlayController());

        GameObject& manager = world.createObject("Menu manager");
        menu = &manager.addComponent<MenuManager>();
        menu->blackScreen = &black;
        menu->sound = sound;
        for (std::size_t i = 0; i < kScreenNames.size(); ++i) {
            GameObject& panel = world.createObject(std::string(kScreenNames[i]));
            CanvasGroup& g = panel.addComponent<CanvasGroup>();
            g.setAlpha(i == 0 ? 1.0f : 0.0f);
            menu->*kGroupFields[i] = &g;
        }
        menu->PlayText = &world.createObject("Play text").addComponent<Image>();
        menu->coinText = &world.createObject("Coins").addComponent<Text>();
        menu->loadingScreen = &world.createObject("Loading");
        menu->loadingScreen->setActive(false);
        GameObject& scroller = world.createObject("Credits text");
        credits = &scroller.addComponent<CreditScript>();
        menu->creditScroller = &scroller;
    }

    // The eight screens by name; the first is the start screen.
    static constexpr std::array<std::string_view, 8> kScreenNames{
        "menu", "stage", "level", "level 2", "cards", "setting", "credits", "enemy"};

    CanvasGroup& group(std::string_view name) const {
        for (std::size_t i = 0; i < kScreenNames.size(); ++i) {
            if (kScreenNames[i] == name) {
                return *(menu->*kGroupFields[i]);
            }
        }
        throw std::invalid_argument("no screen " + std::string(name));
    }

    // A solid collider under the window's middle, where a tap leads to the stages.
    void addTapArea() {
        World::BuildScope build(world);
        GameObject& area = world.createObject("Tap area");
        area.transform().setPosition(camera_->screenToWorldPoint(kWindowMiddle));
        area.addComponent<BoxCollider2D>();
    }
    void tap(Vec2 window) {
        world.input().pointerDown(0, window);
        frames(1);
        world.input().pointerUp(0, window);
        frames(1);
    }

    // Leads from the start screen to a screen by its buttons, the game time passing before each
    // step letting every guard open and every cross-fade end; "start" stays where the menu
    // starts. Returns right after the last step's call, before any frame has run its fade.
    void goTo(std::string_view name) {
        constexpr float kSettle = 1.0f;
        const auto step = [&](void (MenuManager::*operation)()) {
            seconds(kSettle);
            (menu->*operation)();
        };
        if (name == "start") {
            seconds(kSettle);
        }
        if (name == "stage" || name == "level" || name == "level 2" || name == "menu") {
            step(&MenuManager::ShowStageSelection);
        }
        if (name == "level") {
            step(&MenuManager::ShowLevelSelection);
        } else if (name == "level 2") {
            step(&MenuManager::ShowLevelSelection2);
        } else if (name == "menu") {
            step(&MenuManager::ShowStartScreen);
        } else if (name == "cards") {
            step(&MenuManager::ShowCardsShop);
        } else if (name == "setting" || name == "credits") {
            step(&MenuManager::ShowSetting);
        } else if (name == "enemy") {
            step(&MenuManager::ShowEnemyCards);
        }
        if (name == "credits") {
            step(&MenuManager::ShowCredits);
        }
    }

    // Whether the button cue sounds now; silence() stops it, so that a check after an action
    // hears only what that action played.
    bool cueHeard() const { return soundSource->isPlaying() && soundSource->clip == buttonCue; }
    void silence() {
        soundSource->Stop();
        overlay->ResetTrigger("ToBlack");
        overlay->ResetTrigger("ToWhite");
    }

private:
    static constexpr std::array<CanvasGroup * MenuManager::*, 8> kGroupFields{
        &MenuManager::startScreenCanvas,    &MenuManager::stageSelectionCanvas,
        &MenuManager::levelSelectionCanvas, &MenuManager::levelSelectionCanvas2,
        &MenuManager::cardsShopCanvas,      &MenuManager::settingCanvas,
        &MenuManager::creditsCanvas,        &MenuManager::enemyCardsCanvas};

    // Clear and black states, each trigger leading to its own from anywhere.
    static AnimatorController overlayController() {
        AnimatorController c;
        const auto state = [](std::string name) {
            AnimatorController::State s{std::move(name), {}, 1.0f};
            Sprite frame;
            frame.w = 1;
            frame.h = 1;
            s.clip.frames.push_back(frame);
            return s;
        };
        c.addTrigger("ToBlack").addTrigger("ToWhite");
        c.addState(state("Clear")).addState(state("Black"));
        c.addTransition({std::string(AnimatorController::kAnyState), "Black", {{"ToBlack"}}});
        c.addTransition({std::string(AnimatorController::kAnyState), "Clear", {{"ToWhite"}}});
        return c;
    }

    Camera* camera_ = nullptr;
};

} // namespace sky::test
