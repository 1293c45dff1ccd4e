/*
 * Writes saved results into a preference store, builds four level buttons with a data manager over
 * them, and checks what the buttons show. The data manager turns the saved unlock, flame and chest
 * values into two things per button: which icons are active and how many slots count as filled.
 * Saved values have to be written before the first frame, since that is when they are read; with
 * run off, ReadScore does the reading instead.
 */
#include "menu/data_manager.hpp"
#include "progress/progress_keys.hpp"
#include "support/menu_scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::LevelButton;
using test::MenuStore;

constexpr int kLevels = 4;

std::vector<bool> shown(const std::vector<GameObject*>& icons) {
    std::vector<bool> states;
    for (const GameObject* icon : icons) {
        states.push_back(icon->activeSelf());
    }
    return states;
}

// The level buttons of a menu with their data manager; nothing has started yet.
struct LevelScreen {
    // Indexed by level: buttons[2] is level 2, and the data manager's list has the same order.
    std::vector<LevelButton> buttons;
    DataManager* data = nullptr;

    explicit LevelScreen(World& world, bool run = true) {
        for (int level = 0; level < kLevels; ++level) {
            buttons.push_back(test::addLevelButton(world, level));
        }
        World::BuildScope build(world);
        data = &world.createObject("Data manager").addComponent<DataManager>();
        // run and levels are set while the build scope is open, so both are in place before the
        // component's first frame.
        data->run = run;
        for (const LevelButton& b : buttons) {
            data->levels.push_back(b.object);
        }
    }
};

TEST(DataManagerTest, AFreshInstallOpensLevelZeroWithEmptySlotsAndShowsNoOthers) {
    MenuStore s;
    s.prefs.SetInt(progress::levelUnlockKey(0), 0); // as a store written before the first run
    LevelScreen screen(s.world);
    s.frames(1);
    EXPECT_EQ(s.prefs.GetInt(progress::levelUnlockKey(0)), 1);
    for (const LevelButton& b : screen.buttons) {
        const bool open = b.object == screen.buttons[0].object;
        // The expected vector holds the same flag three times, so a row with a wrong number of
        // icons fails as well as one with a wrong state.
        EXPECT_EQ(shown(b.flames), std::vector<bool>(3, open)) << b.object->name();
        EXPECT_EQ(shown(b.chests), std::vector<bool>(3, open)) << b.object->name();
        EXPECT_EQ(b.script->flamesFilled + b.script->chestsFilled, 0) << b.object->name();
    }
}

// An open level shows all three slots of each row with its best results filled; a locked one
// shows none, whatever the scene or the store say.
TEST(DataManagerTest, EachOpenLevelFillsItsSlotsWithItsBestFlamesAndChests) {
    struct Row {
        int level;
        int unlocked;
        int flames;
        int chests;
        bool iconsShownInScene;
        bool slotsShown;
        int flamesFilled;
        int chestsFilled;
    };
    // An unlock value of 0 outweighs saved results: level 3 with one saved flame still gives no
    // filled slot. The scene state varies so that icons have to be switched on in some rows and
    // off in others.
    const Row rows[] = {
        {1, 1, 2, 3, false, true, 2, 3},
        {2, 1, 0, 1, true, true, 0, 1},
        {2, 0, 0, 0, true, false, 0, 0},
        {3, 0, 1, 0, false, false, 0, 0},
        {3, 0, 1, 0, true, false, 0, 0},
        // A damaged store cannot reach past the three slots.
        {1, 1, 7, -2, true, true, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.level) + " unlocked " +
                     std::to_string(row.unlocked) + " flames " + std::to_string(row.flames) +
                     " chests " + std::to_string(row.chests));
        MenuStore s;
        s.prefs.SetInt(progress::levelUnlockKey(row.level), row.unlocked);
        s.prefs.SetInt(progress::levelFlamesKey(row.level), row.flames);
        s.prefs.SetInt(progress::levelChestsKey(row.level), row.chests);
        LevelScreen screen(s.world);
        const LevelButton& b = screen.buttons[static_cast<std::size_t>(row.level)];
        for (GameObject* icon : b.flames) {
            icon->setActive(row.iconsShownInScene);
        }
        for (GameObject* icon : b.chests) {
            icon->setActive(row.iconsShownInScene);
        }
        s.frames(1);
        EXPECT_EQ(shown(b.flames), std::vector<bool>(3, row.slotsShown));
        EXPECT_EQ(shown(b.chests), std::vector<bool>(3, row.slotsShown));
        // In the last row 7 saved flames become 3 and -2 chests become 0.
        EXPECT_EQ(b.script->flamesFilled, row.flamesFilled);
        EXPECT_EQ(b.script->chestsFilled, row.chestsFilled);
    }
}

TEST(DataManagerTest, WithRunOffTheIconsKeepTheirSceneStateUntilReadScore) {
    MenuStore s;
    s.prefs.SetInt(progress::levelUnlockKey(1), 1);
    s.prefs.SetInt(progress::levelFlamesKey(1), 1);
    LevelScreen screen(s.world, false);
    s.frames(1);
    // Level 0 is unlocked even with run off; it is the passing of scores to the buttons that
    // waits.
    EXPECT_EQ(s.prefs.GetInt(progress::levelUnlockKey(0)), 1);
    for (const LevelButton& b : screen.buttons) {
        EXPECT_EQ(shown(b.flames), std::vector<bool>(3, true));
        EXPECT_EQ(shown(b.chests), std::vector<bool>(3, true));
    }
    screen.data->ReadScore();
    EXPECT_EQ(screen.buttons[1].script->flamesFilled, 1);
    // Level 2 has no unlock value written here, so it counts as locked and ReadScore hides its
    // icons.
    EXPECT_EQ(shown(screen.buttons[2].chests), std::vector<bool>(3, false));
}

} // namespace
} // namespace sky
