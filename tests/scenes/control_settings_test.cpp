#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_settings.hpp"
#include "rules/tags.hpp"
#include "support/game_scenes.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::GameScenes;

constexpr float kSettle = 1.0f;
constexpr int kFirstStartFrames = 2;
constexpr int kLevel = 1;
constexpr int kRunFrames = 30;

int keyNumber(std::string_view key) {
    const auto names = ControlBindings::keyNames();
    return static_cast<int>(std::find(names.begin(), names.end(), key) - names.begin()) + 1;
}

std::string caption(GameScenes& menu, const std::string& button) {
    const GameObject* o = menu.world.find(button + " caption");
    return o ? o->getComponent<Text>()->text : "(no " + button + ")";
}

// A real keyboard's key or a real pad's button, down in one frame and up in the next.
void pressPhysical(GameScenes& menu, std::string_view name, Device from = Device::KeyboardMouse) {
    const auto set = [&](bool down) {
        return [&, down](Input& in) {
            if (from == Device::Gamepad) {
                in.setPadButton(name, down);
            } else {
                in.setPhysicalKey(name, down);
            }
        };
    };
    menu.step(set(true));
    menu.step(set(false));
}

// Moves the highlight with the arrows to a button of the settings' two columns: to the column's
// foot, then up.
void focus(GameScenes& menu, const std::string& button) {
    constexpr int kRows = 8;
    for (const char* side : {"left", "right"}) {
        menu.pressKey(side);
        menu.pressKey(side);
        for (int i = 0; i < kRows; ++i) {
            menu.pressKey("down");
        }
        for (int i = 0; i < kRows && menu.focusedName() != button; ++i) {
            menu.pressKey("up");
        }
        if (menu.focusedName() == button) {
            return;
        }
    }
    FAIL() << "the arrows do not reach " << button;
}

TEST(ControlSettingsScreen, RowsTakeKeysAndButtonsByMouseKeyboardAndPad) {
    GameScenes menu;
    menu.steps(kFirstStartFrames);
    menu.tapButton("Settings");
    menu.stepSeconds(kSettle);
    EXPECT_EQ(caption(menu, "BindJump"), "Jump: Space / pad A");

    // The mouse opens the wait; the next key is the row's.
    menu.tapButton("BindJump");
    EXPECT_EQ(caption(menu, "BindJump"), "Jump: press a key or button");
    pressPhysical(menu, "x");
    EXPECT_EQ(caption(menu, "BindJump"), "Jump: X / pad A");
    EXPECT_EQ(menu.world.input().bindings().key(Action::Jump), "x");
    EXPECT_EQ(menu.prefs.GetInt(progress::controlKeyKey("Jump")), keyNumber("x"));

    // The keyboard reaches the rows, and Escape, being bound, goes to the row instead of back.
    focus(menu, "BindStrike");
    pressPhysical(menu, "return");
    EXPECT_EQ(caption(menu, "BindStrike"), "Strike: press a key or button");
    pressPhysical(menu, "escape");
    EXPECT_EQ(caption(menu, "BindStrike"), "Strike: Escape / pad X");
    EXPECT_EQ(caption(menu, "BindPause"), "Pause: J / pad Start");
    EXPECT_EQ(menu.events("screen").back()["name"], "setting");
    EXPECT_EQ(menu.focusedName(), "BindStrike");

    // The pad's A presses the row, its Y is taken.
    pressPhysical(menu, "a", Device::Gamepad);
    pressPhysical(menu, "y", Device::Gamepad);
    EXPECT_EQ(caption(menu, "BindStrike"), "Strike: Escape / pad Y");
    EXPECT_EQ(menu.world.input().bindings().padButton(Action::Strike), "y");

    // Now J backs out of the screen as Escape did.
    pressPhysical(menu, "j");
    EXPECT_EQ(menu.events("screen").back()["name"], "menu");
}

TEST(ControlSettingsScreen, ResetBringsTheDefaultsBackIntoTheRowsAndTheStore) {
    GameScenes menu;
    menu.steps(kFirstStartFrames);
    menu.tapButton("Settings");
    menu.stepSeconds(kSettle);
    menu.tapButton("BindRunLeft");
    pressPhysical(menu, "q");
    menu.tapButton("BindThrow");
    pressPhysical(menu, "back", Device::Gamepad);
    ASSERT_NE(menu.world.input().bindings(), ControlBindings{});

    menu.tapButton("ResetControls");
    EXPECT_EQ(menu.world.input().bindings(), ControlBindings{});
    EXPECT_EQ(caption(menu, "BindRunLeft"), "Run left: Left / pad Left");
    EXPECT_EQ(caption(menu, "BindThrow"), "Throw: K / pad B");
    EXPECT_EQ(menu.prefs.GetInt(progress::controlKeyKey("Run left")), 0);
    EXPECT_EQ(menu.prefs.GetInt(progress::controlPadKey("Throw")), 0);
}

TEST(ControlSettingsScreen, LeavingTheScreenEndsTheWait) {
    GameScenes menu;
    menu.steps(kFirstStartFrames);
    menu.tapButton("Settings");
    menu.stepSeconds(kSettle);
    menu.tapButton("BindJump");
    menu.tapButton("SettingsBack");
    // Still fading out: a key now is the start screen's, not the row's.
    menu.step();
    EXPECT_FALSE(menu.world.input().capturing());
    pressPhysical(menu, "x");
    menu.stepSeconds(kSettle);
    EXPECT_EQ(menu.world.input().bindings(), ControlBindings{});
}

TEST(ControlSettingsScreen, TheComfortSwitchesAreKept) {
    GameScenes menu;
    menu.steps(kFirstStartFrames);
    menu.tapButton("Settings");
    menu.stepSeconds(kSettle);
    EXPECT_EQ(caption(menu, "ShakeToggle"), "Camera shake ON");
    EXPECT_EQ(caption(menu, "FlashToggle"), "Hit flash ON");
    menu.tapButton("ShakeToggle");
    focus(menu, "FlashToggle");
    menu.pressKey("return");
    EXPECT_EQ(caption(menu, "ShakeToggle"), "Camera shake OFF");
    EXPECT_EQ(caption(menu, "FlashToggle"), "Hit flash OFF");
    EXPECT_FALSE(progress::cameraShakeOn(menu.prefs));
    EXPECT_FALSE(progress::hitFlashOn(menu.prefs));
}

// A run after the one that bound "Run right" to L: the start-up reads the store, L runs the real
// player, the arrow it left does nothing, and the name a replay holds still runs.
TEST(ControlSettingsInPlay, AReboundKeyRunsThePlayerAndTheReplaysNameStill) {
    struct Case {
        std::string name;
        std::function<void(Input&, bool)> hold;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"the bound key", [](Input& in, bool down) { in.setPhysicalKey("l", down); }, true},
        {"the arrow it left", [](Input& in, bool down) { in.setPhysicalKey("right", down); },
         false},
        {"a replay's name", [](Input& in, bool down) { in.setKey("right", down); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameScenes game(kLevel, [](Preferences& prefs) {
            prefs.SetInt(progress::controlKeyKey("Run right"), keyNumber("l"));
        });
        game.steps(kFirstStartFrames);
        const GameObject& player = *game.world.findWithTag(tags::kPlayer);
        const float startX = player.transform().position().x;
        game.step([&](Input& in) { c.hold(in, true); });
        game.steps(kRunFrames);
        game.step([&](Input& in) { c.hold(in, false); });
        const float ran = player.transform().position().x - startX;
        if (c.runs) {
            EXPECT_GT(ran, 1.0f);
        } else {
            EXPECT_LT(std::abs(ran), 0.1f);
        }
    }
}

} // namespace
} // namespace sky
