#include "platform/game_object.hpp"
#include "platform/text.hpp"
#include "progress/progress_keys.hpp"
#include "scenes/level_list.hpp"
#include "support/game_scenes.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

using test::eventsNamed;
using test::GameScenes;

// The menu's two stages of eleven level buttons.
constexpr int kMenuLevelButtons = 22;
constexpr int kFirstStageButtons = 11;
// Screens fade in and take a choice 0.75 s after they open.
constexpr float kScreenSeconds = 1.0f;
constexpr int kLoadFrames = 120;
constexpr int kCoins = 55;

// The level's root, named after its file.
std::string listedMap(std::size_t level) {
    return LevelList::load().assetPath(level) + "(Clone)";
}

std::size_t loadsOf(GameScenes& game, const std::string& scene) {
    std::size_t n = 0;
    for (const auto& e : eventsNamed(game.world, "scene_loaded")) {
        n += e["scene"] == scene ? 1 : 0;
    }
    return n;
}

// Frames until the scene has been loaded this many times in all, and has started.
void stepUntilLoaded(GameScenes& game, const std::string& scene, std::size_t times) {
    for (int f = 0; f < kLoadFrames && loadsOf(game, scene) < times; ++f) {
        game.step();
    }
    game.steps(2);
}

// Every level open and some progress kept, then a finger through the menu to the level's button.
void tapLevelButton(GameScenes& game, int level) {
    game.steps(1);
    for (int k = 0; k < kMenuLevelButtons; ++k) {
        game.prefs.SetInt(progress::levelUnlockKey(k), 1);
    }
    game.prefs.SetInt(progress::kCoins, kCoins);
    game.prefs.SetInt(progress::levelFlamesKey(0), 2);
    game.stepSeconds(kScreenSeconds);
    game.tapButton("Play");
    game.stepSeconds(kScreenSeconds);
    game.tapButton(level < kFirstStageButtons ? "Stage1" : "Stage2");
    game.stepSeconds(kScreenSeconds);
    game.tapButton("Level" + std::to_string(level));
}

// Button k plays level k's own map, for every listed level; a button past the list is refused:
// the game scene sends the player back to the menu, which says why, and nothing stored is lost.
TEST(LevelChoiceTest, EachButtonPlaysItsOwnMapAndOnePastTheListIsRefused) {
    const int listed = static_cast<int>(LevelList::load().size());
    ASSERT_LE(listed, kMenuLevelButtons) << "every listed level has a button";
    for (int level = 0; level < kMenuLevelButtons; ++level) {
        SCOPED_TRACE("Level" + std::to_string(level));
        GameScenes game;
        tapLevelButton(game, level);
        const std::size_t menus = loadsOf(game, "Menu");
        stepUntilLoaded(game, "Game", 1);
        if (level < listed) {
            ASSERT_EQ(game.world.sceneName(), "Game");
            EXPECT_NE(game.world.find(listedMap(static_cast<std::size_t>(level))), nullptr);
            EXPECT_TRUE(eventsNamed(game.world, "level_refused").empty());
            continue;
        }
        stepUntilLoaded(game, "Menu", menus + 1);
        ASSERT_EQ(game.world.sceneName(), "Menu");
        const auto refused = eventsNamed(game.world, "level_refused");
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0]["level"], level);
        EXPECT_EQ(refused[0]["levels"], listed);
        const GameObject* notice = game.world.find("Notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->activeInHierarchy());
        EXPECT_EQ(notice->getComponent<Text>()->text, "Level " + std::to_string(level + 1) +
                                                          " is not in this game: it has " +
                                                          std::to_string(listed) + " levels");
        EXPECT_EQ(game.prefs.GetInt(progress::kCoins), kCoins);
        EXPECT_EQ(game.prefs.GetInt(progress::levelFlamesKey(0)), 2);
        EXPECT_EQ(game.prefs.GetInt(progress::levelUnlockKey(level)), 1);
        EXPECT_EQ(game.prefs.GetInt(progress::kCurrentLevel), level);
        // Only the game's own way back shows it: the next visit to the menu finds none.
        game.world.loadScene("Menu");
        stepUntilLoaded(game, "Menu", menus + 2);
        ASSERT_EQ(loadsOf(game, "Menu"), menus + 2);
        EXPECT_EQ(eventsNamed(game.world, "menu_note").size(), 1u);
        EXPECT_EQ(game.world.find("Notice"), nullptr);
    }
}

// Straight into a level past the list, as a stored number left by an older list would lead.
TEST(LevelChoiceTest, AStoredLevelPastTheListGoesBackToTheMenu) {
    const int listed = static_cast<int>(LevelList::load().size());
    GameScenes game(listed);
    stepUntilLoaded(game, "Menu", 1);
    EXPECT_EQ(game.world.sceneName(), "Menu");
    EXPECT_EQ(eventsNamed(game.world, "level_refused").size(), 1u);
    EXPECT_EQ(eventsNamed(game.world, "win").size(), 0u);
    EXPECT_EQ(game.prefs.GetInt(progress::kCurrentLevel), listed);
}

} // namespace
} // namespace sky
