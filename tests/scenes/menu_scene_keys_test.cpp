#include "platform/input.hpp"
#include "support/game_scenes.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::GameScenes;

// Long enough for any cross-fade to end and the stage screen's guard to open.
constexpr float kSettle = 1.0f;
// A fresh install's first frame sets up the progress and loads the menu again; the start screen
// starts fading in with the next, the first the player sees.
constexpr int kFirstStartFrames = 2;

// The screens the menu has moved to, in order.
std::vector<std::string> screens(const GameScenes& menu) {
    std::vector<std::string> names;
    for (const auto& e : menu.events("screen")) {
        names.push_back(e["name"]);
    }
    return names;
}

// "Press Enter to play": the start screen's play prompt has the focus as soon as the player can
// see it.
TEST(MenuSceneKeysTest, EnterOrSpaceOnTheStartScreenPlaysAtOnce) {
    struct Row {
        std::string key;
        Device from;
    };
    for (const Row& row : std::vector<Row>{{"return", Device::KeyboardMouse},
                                           {"space", Device::KeyboardMouse},
                                           {"space", Device::Gamepad}}) {
        SCOPED_TRACE(row.key);
        GameScenes menu;
        menu.steps(kFirstStartFrames);
        menu.pressKey(row.key, row.from);
        EXPECT_EQ(screens(menu), std::vector<std::string>{"stage"});
    }
}

// Back (Escape, a gamepad's B, Android's back key) goes one screen back and does nothing on the
// start screen; coming back there lights the play prompt again.
TEST(MenuSceneKeysTest, BackGoesOneScreenBackAndStaysOnTheStartScreen) {
    struct Row {
        std::string name;
        std::function<void(GameScenes&)> back;
    };
    const std::vector<Row> rows = {
        {"Escape", [](GameScenes& m) { m.pressKey("escape"); }},
        {"B", [](GameScenes& m) { m.pressButton("Fire2", Device::Gamepad); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameScenes menu;
        menu.steps(kFirstStartFrames);
        row.back(menu);
        menu.stepSeconds(kSettle);
        EXPECT_TRUE(screens(menu).empty());
        menu.pressKey("return");
        menu.stepSeconds(kSettle);
        row.back(menu);
        menu.stepSeconds(kSettle);
        EXPECT_EQ(screens(menu), (std::vector<std::string>{"stage", "menu"}));
        EXPECT_EQ(menu.focusedName(), "Play");
        EXPECT_EQ(menu.world.sceneName(), "Menu");
    }
}

TEST(MenuSceneKeysTest, APointerPressDropsTheHighlightUntilADirection) {
    GameScenes menu;
    menu.steps(kFirstStartFrames + 1);
    ASSERT_EQ(menu.focusedName(), "Play");
    constexpr Vec2 kNoButton{640.0f, 20.0f};
    menu.step([&](Input& in) { in.pointerDown(GameScenes::kFinger, kNoButton); });
    menu.step([&](Input& in) { in.pointerUp(GameScenes::kFinger, kNoButton); });
    EXPECT_EQ(menu.focusedName(), "");
    menu.pressKey("return");
    EXPECT_TRUE(screens(menu).empty());
    menu.pressKey("down");
    EXPECT_EQ(menu.focusedName(), "Play");
}

// The reset question takes the keys as it takes taps: the highlight moves onto No as the box comes
// up, the directions stay on its two answers, and nothing under it is pressed.
TEST(MenuSceneKeysTest, TheResetQuestionKeepsTheKeysOnItsAnswers) {
    GameScenes menu;
    menu.steps(kFirstStartFrames);
    menu.tapButton("Settings");
    menu.stepSeconds(kSettle);
    for (int i = 0; i < 8 && menu.focusedName() != "Reset"; ++i) {
        menu.pressKey("down");
    }
    ASSERT_EQ(menu.focusedName(), "Reset");
    const std::size_t resetsBefore = menu.events("reset").size();
    menu.pressKey("return");
    EXPECT_EQ(menu.focusedName(), "ResetNo");
    for (const char* key : {"up", "left", "down", "right", "up", "left", "up"}) {
        SCOPED_TRACE(key);
        menu.pressKey(key);
        EXPECT_TRUE(menu.focusedName() == "ResetYes" || menu.focusedName() == "ResetNo")
            << menu.focusedName();
    }
    EXPECT_EQ(menu.focusedName(), "ResetYes");
    menu.pressKey("right");
    menu.pressKey("return");
    menu.stepSeconds(kSettle);
    EXPECT_TRUE(menu.events("setting").empty()) << "no toggle under the box was pressed";
    EXPECT_EQ(menu.events("reset").size(), resetsBefore);
    EXPECT_FALSE(menu.world.find("Question box")) << "No closed the box";
}

} // namespace
} // namespace sky
