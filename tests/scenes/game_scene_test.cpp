#include "level/game_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/ui_nodes.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/game_codes.hpp"
#include "rules/tags.hpp"
#include "scenes/level_list.hpp"
#include "support/game_scenes.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::GameScenes;

constexpr int kLevel = 1;
// Enough for the win sequence (1.5 s) to stop the clock.
constexpr int kLongestWinFrames = 150;
// One frame for a requested load to take effect, one for the new scene to start.
constexpr int kSettleFrames = 2;

GameManager& manager(GameScenes& game) {
    return *game.world.findWithTag(tags::kManager)->getComponent<GameManager>();
}

GameObject& player(GameScenes& game) {
    return *game.world.findWithTag(tags::kPlayer);
}

// The screen on top of the level: "win", "pause" or "play" (the HUD alone).
std::string screenShown(GameScenes& game) {
    const GameManager& m = manager(game);
    if (m.winCanvas->activeSelf()) {
        return "win";
    }
    return m.pauseCanvas->activeSelf() ? "pause" : "play";
}

// The player steps into the level's end and the win sequence runs until the clock stops.
void winLevel(GameScenes& game) {
    const GameObject* end = game.world.findWithTag("End game");
    ASSERT_NE(end, nullptr);
    player(game).transform().setPosition(end->transform().position());
    for (int f = 0; f < kLongestWinFrames && game.world.time().timeScale != 0.0f; ++f) {
        game.step();
    }
    ASSERT_EQ(screenShown(game), "win");
    ASSERT_EQ(game.world.time().timeScale, 0.0f);
}

enum class Start { Playing, Paused, Won };

// What the player does, one word a press: "tap:NAME" a finger on a button, "key:NAME" a key,
// "pad:NAME" a gamepad's key (its Start is "escape", its A "space"), "pad:B" its B button.
void play(GameScenes& game, const std::string& press) {
    const auto colon = press.find(':');
    const std::string kind = press.substr(0, colon);
    const std::string name = press.substr(colon + 1);
    if (kind == "tap") {
        game.tapButton(name);
    } else if (kind == "key") {
        game.pressKey(name);
    } else if (name == "B") {
        game.pressButton("Fire2", Device::Gamepad);
    } else {
        game.pressKey(name, Device::Gamepad);
    }
}

struct Outcome {
    std::string sceneLoaded; // empty when no scene was loaded
    int level;               // the loaded scene's "level" (0 for the menu), else the one played on
    float timeScale;
    std::string screen; // in the game scene: "play", "pause" or "win"
    int currentLevel;   // "Current level" once the new scene has started
};

struct Case {
    std::string name;
    int level;
    Start from;
    std::vector<std::string> presses;
    Outcome expected;
};

const Outcome kPaused{"", kLevel, 0.0f, "pause", kLevel};
const Outcome kPlaying{"", kLevel, 1.0f, "play", kLevel};
const Outcome kStillWon{"", kLevel, 0.0f, "win", kLevel};
const Outcome kSameLevel{"Game", kLevel, 1.0f, "play", kLevel};
const Outcome kNextLevel{"Game", kLevel + 1, 1.0f, "play", kLevel + 1};
const Outcome kMenu{"Menu", 0, 1.0f, "", kLevel};

// The last level the game ships.
int lastLevel() {
    return static_cast<int>(LevelList::load().size()) - 1;
}

const std::vector<Case>& cases() {
    // Past the last level the stored number is corrected, and the last level is played again.
    static const int last = lastLevel();
    static const Outcome lastAgain{"Game", last, 1.0f, "play", last};
    static const std::vector<Case> all = {
        {"a tap on Pause", kLevel, Start::Playing, {"tap:Pause"}, kPaused},
        {"Escape in play", kLevel, Start::Playing, {"key:escape"}, kPaused},
        {"P in play", kLevel, Start::Playing, {"key:p"}, kPaused},
        {"Start in play", kLevel, Start::Playing, {"pad:escape"}, kPaused},
        {"Enter in play", kLevel, Start::Playing, {"key:return"}, kPlaying},

        {"a tap on Resume", kLevel, Start::Paused, {"tap:Resume"}, kPlaying},
        {"Escape on pause", kLevel, Start::Paused, {"key:escape"}, kPlaying},
        {"P on pause", kLevel, Start::Paused, {"key:p"}, kPlaying},
        {"Start on pause", kLevel, Start::Paused, {"pad:escape"}, kPlaying},
        {"Enter on pause", kLevel, Start::Paused, {"key:return"}, kPlaying},
        {"A on pause", kLevel, Start::Paused, {"pad:space"}, kPlaying},
        {"up then Enter: the HUD behind is out of reach",
         kLevel,
         Start::Paused,
         {"key:up", "key:return"},
         kPlaying},
        {"B on pause", kLevel, Start::Paused, {"pad:B"}, kPaused},
        {"a tap on Restart", kLevel, Start::Paused, {"tap:Restart"}, kSameLevel},
        {"down then Enter", kLevel, Start::Paused, {"key:down", "key:return"}, kSameLevel},
        {"a tap on PauseMenu", kLevel, Start::Paused, {"tap:PauseMenu"}, kMenu},
        {"down twice then space",
         kLevel,
         Start::Paused,
         {"key:down", "pad:down", "key:space"},
         kMenu},

        {"a tap on Next", kLevel, Start::Won, {"tap:Next"}, kNextLevel},
        {"Enter on the win screen", kLevel, Start::Won, {"key:return"}, kNextLevel},
        {"a tap on Replay", kLevel, Start::Won, {"tap:Replay"}, kSameLevel},
        {"left then Enter", kLevel, Start::Won, {"key:left", "key:return"}, kSameLevel},
        {"a tap on WinMenu", kLevel, Start::Won, {"tap:WinMenu"}, kMenu},
        {"left twice then A", kLevel, Start::Won, {"key:left", "pad:left", "pad:space"}, kMenu},
        {"Escape on the win screen", kLevel, Start::Won, {"key:escape"}, kMenu},
        {"B on the win screen", kLevel, Start::Won, {"pad:B"}, kMenu},
        {"P on the win screen", kLevel, Start::Won, {"key:p"}, kStillWon},

        {"a tap on Next after the last level", last, Start::Won, {"tap:Next"}, lastAgain},
        {"Enter after the last level", last, Start::Won, {"key:return"}, lastAgain},
    };
    return all;
}

// Every button of the pause and win screens, and the keys that stand for them, pressed as a
// player presses them in the real game scene on a shipped level.
TEST(GameSceneScreensTest, EachButtonAndKeyLeadsWhereItSays) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        GameScenes game(c.level);
        game.steps(1);
        if (c.from == Start::Paused) {
            game.tapButton("Pause");
            ASSERT_EQ(screenShown(game), "pause");
        } else if (c.from == Start::Won) {
            winLevel(game);
        }
        const std::size_t loadsBefore = game.events("scene_loaded").size();
        for (const std::string& press : c.presses) {
            play(game, press);
        }
        game.steps(kSettleFrames);

        const auto loads = game.events("scene_loaded");
        Outcome seen{"", c.level, game.world.time().timeScale, "",
                     game.prefs.GetInt(progress::kCurrentLevel)};
        ASSERT_LE(loads.size(), loadsBefore + 1) << "one press, at most one scene load";
        if (loads.size() > loadsBefore) {
            seen.sceneLoaded = loads.back()["scene"];
            seen.level = loads.back().value("level", 0);
        }
        if (game.world.sceneName() == "Game") {
            seen.screen = screenShown(game);
        }
        EXPECT_EQ(seen.sceneLoaded, c.expected.sceneLoaded);
        EXPECT_EQ(seen.level, c.expected.level);
        EXPECT_EQ(seen.timeScale, c.expected.timeScale);
        EXPECT_EQ(seen.screen, c.expected.screen);
        EXPECT_EQ(seen.currentLevel, c.expected.currentLevel);
    }
}

// The screen's default button is lit as soon as the screen is up, so Enter works at once; in play
// nothing is, whatever keys go down.
TEST(GameSceneScreensTest, AScreenComesUpWithItsDefaultButtonFocused) {
    struct Row {
        std::string name;
        std::vector<std::string> presses;
        bool win;
        std::string focused;
    };
    const std::vector<Row> rows = {
        {"in play, after the arrows and Enter", {"key:down", "key:right", "key:return"}, false, ""},
        {"a tap on Pause", {"tap:Pause"}, false, "Resume"},
        {"Escape", {"key:escape"}, false, "Resume"},
        {"paused, then resumed", {"key:p", "key:down", "key:p"}, false, ""},
        {"the win", {}, true, "Next"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameScenes game(kLevel);
        game.steps(1);
        for (const std::string& press : row.presses) {
            play(game, press);
        }
        if (row.win) {
            winLevel(game);
        }
        game.step();
        EXPECT_EQ(game.focusedName(), row.focused);
        EXPECT_EQ(game.world.ui().keyboardFocus(), !row.focused.empty());
    }
}

TEST(GameSceneScreensTest, InPlayTheArrowsRunAndSpaceJumps) {
    GameScenes game(kLevel);
    game.steps(kSettleFrames);
    const float startX = player(game).transform().position().x;
    game.step([](Input& in) { in.setKey("right", true); });
    game.steps(30);
    game.step([](Input& in) { in.setKey("right", false); });
    EXPECT_GT(player(game).transform().position().x, startX + 1.0f);
    game.steps(30);
    game.pressKey("space");
    EXPECT_EQ(game.events("jump").size(), 1u);
    EXPECT_EQ(screenShown(game), "play");
}

// The press that resumes from the pause screen is the screen's own: the player does not jump
// with it, and the next press jumps as ever.
TEST(GameSceneScreensTest, TheKeyThatResumesDoesNotAlsoJump) {
    struct Row {
        std::string name;
        std::string key;
        Device from;
    };
    const std::vector<Row> rows = {
        {"space", "space", Device::KeyboardMouse},
        {"the gamepad's A", "space", Device::Gamepad},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameScenes game(kLevel);
        game.steps(kSettleFrames);
        game.pressKey("escape");
        ASSERT_EQ(screenShown(game), "pause");
        game.pressKey(row.key, row.from);
        ASSERT_EQ(screenShown(game), "play");
        EXPECT_TRUE(game.events("jump").empty());
        game.pressKey(row.key, row.from);
        EXPECT_EQ(game.events("jump").size(), 1u);
    }
}

bool under(const GameObject& object, const GameObject& group) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &group) {
            return true;
        }
    }
    return false;
}

// Paused, the pause screen is drawn over everything else of the scene: its dimmer covers the
// whole screen and comes after every piece of the HUD and the sign board, and goes with the pause.
TEST(GameSceneScreensTest, ThePauseScreenDimsTheHudAndTheSignUnderIt) {
    GameScenes game(kLevel);
    game.steps(1);
    play(game, "key:escape");
    game.step();
    ASSERT_EQ(screenShown(game), "pause");
    const GameManager& m = manager(game);
    const GameObject& dimmer = *m.PauseblackScreen;
    EXPECT_GT(dimmer.getComponent<Image>()->color.a, 0.0f);
    const Rect covered = dimmer.getComponent<RectTransform>()->rect();
    const Vec2 screen = game.world.viewport().canvasSize();
    EXPECT_LE(covered.x, 0.0f);
    EXPECT_LE(covered.y, 0.0f);
    EXPECT_GE(covered.x + covered.w, screen.x);
    EXPECT_GE(covered.y + covered.h, screen.y);

    const std::vector<UiNode> order = uiNodesInDrawOrder(game.world);
    std::size_t dimmerAt = order.size();
    std::size_t lastHud = 0;
    bool signDrawn = false;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].object == &dimmer) {
            dimmerAt = i;
        }
        if (under(*order[i].object, *m.gameCanvas)) {
            lastHud = i;
            signDrawn = signDrawn || order[i].object->tag() == tags::kSignBoard;
        }
    }
    ASSERT_LT(dimmerAt, order.size()) << "the dimmer is drawn";
    EXPECT_TRUE(signDrawn) << "the sign board is part of the HUD";
    EXPECT_GT(dimmerAt, lastHud);
    for (const char* shown : {"Pause panel", "Resume"}) {
        const auto at = std::find_if(order.begin(), order.end(), [shown](const UiNode& n) {
            return n.object->name() == shown;
        });
        ASSERT_NE(at, order.end()) << shown;
        EXPECT_GT(static_cast<std::size_t>(at - order.begin()), dimmerAt) << shown;
    }

    play(game, "key:escape");
    game.step();
    EXPECT_EQ(screenShown(game), "play");
    EXPECT_EQ(dimmer.getComponent<Image>()->color.a, 0.0f);
}

} // namespace
} // namespace sky
