/*
 * Runs the menu's progress reset together with the scene load it asks for: on a first run it
 * happens while the menu is being created, later through ResetData. In both cases the store is
 * rewritten and a load of the Menu scene is requested, which the next frame carries out by calling
 * buildMenu again. Each build replaces the fixture's pointers, so after a load they refer to the
 * new menu. Checks on the store can follow a reset directly, while checks on the rebuilt screen
 * need further frames.
 */
#include "menu/cards.hpp"
#include "menu/data_manager.hpp"
#include "menu/game_data.hpp"
#include "menu/setting_manager.hpp"
#include "menu/shop_fixture.hpp"
#include "platform/text.hpp"

#include <string>
#include <tuple>
#include <vector>

namespace sky {
namespace {

using StoreContents = std::vector<std::tuple<std::string, bool, int, float>>;

// Takes key, type flag and both values of every entry, so that comparing two copies also notices
// an added key or a value whose type changed.
StoreContents contentsOf(const Preferences& prefs) {
    StoreContents all;
    for (const Preferences::Entry& e : prefs.entries()) {
        all.emplace_back(e.key, e.isFloat, e.intValue, e.floatValue);
    }
    return all;
}

// The menu scene as far as the reset reaches: level buttons, card shop and reset on one object,
// the question box, and the settings screen. The menu's cue player outlives the scene's loads.
class GameDataTest : public test::ShopWorldTest {
protected:
    // Counts the calls of buildMenu; a first run gives 2, the menu that resets and the one loaded
    // after it.
    int menusBuilt = 0;
    GameData* gameData = nullptr;
    Cards* shop = nullptr;
    GameObject* questionBox = nullptr;
    GameObject* music = nullptr;
    SettingManager* settings = nullptr;

    explicit GameDataTest(bool freshStore = false) : ShopWorldTest(freshStore) {
        // buildMenu hands the same sounds pointer to each new menu, so its object has to survive
        // the load that replaces the scene.
        world.keepAcrossLoads(sounds->gameObject());
        world.registerScene("Menu", [this](World& w) { buildMenu(w); });
    }

    void buildMenu(World& w) {
        ++menusBuilt;
        GameObject& o = w.createObject("Menu data");
        o.addComponent<DataManager>();
        shop = &o.addComponent<Cards>();
        shop->cardText = &o.createChild("Card text").addComponent<Text>();
        shop->sound = sounds;
        gameData = &o.addComponent<GameData>();
        questionBox = &w.createObject("Question box");
        gameData->QuestionBox = questionBox;
        gameData->sound = sounds;

        music = &w.createObject("Music");
        GameObject& s = w.createObject("Settings");
        settings = &s.addComponent<SettingManager>();
        settings->Music = music;
        settings->musicText = &s.createChild("Music label").addComponent<Text>();
        settings->soundText = &s.createChild("Sound label").addComponent<Text>();
        settings->sound = sounds;
    }

    // The program's first scene: created at once, started on the next frame.
    void enterMenu() {
        world.loadScene("Menu");
        world.applyPendingSceneLoad();
    }
    int key(const std::string& k) const { return prefs.GetInt(k); }
};

class FirstRunTest : public GameDataTest {
protected:
    FirstRunTest() : GameDataTest(true) {}
};

TEST_F(FirstRunTest, FreshStoreIsResetOnceAndTheMenuComesBack) {
    enterMenu();
    EXPECT_EQ(events("reset").size(), 1u) << "on creation, before anything starts";
    EXPECT_EQ(key(progress::kFirstRun), 1);
    EXPECT_TRUE(world.sceneLoadPending());

    frames(1);
    EXPECT_EQ(menusBuilt, 2);
    EXPECT_FALSE(world.sceneLoadPending());
    // The first frame rebuilt the menu; this one starts it, which sets the labels. With kFirstRun
    // stored as 1 the second menu does not reset again.
    frames(1);
    EXPECT_EQ(events("reset").size(), 1u);
    EXPECT_EQ(settings->musicText->text, "Music ON");
    EXPECT_EQ(settings->soundText->text, "Sound ON");
    EXPECT_TRUE(music->activeSelf());
    EXPECT_EQ(key(progress::levelUnlockKey(0)), 1);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(key(progress::cardKey(n)), 0) << n;
    }
    EXPECT_FALSE(questionBox->activeSelf());
}

TEST_F(FirstRunTest, LaterMenusKeepTheProgress) {
    enterMenu();
    frames(2);
    prefs.SetInt(progress::kCoins, 300);
    world.loadScene("Menu");
    // Build 1 resets, build 2 comes from that reset and build 3 from this load, which finds the
    // coins still stored.
    frames(2);
    EXPECT_EQ(menusBuilt, 3);
    EXPECT_EQ(events("reset").size(), 1u);
    EXPECT_EQ(key(progress::kCoins), 300);
}

// Without the level buttons and the card shop beside it, the reset still writes and reloads.
TEST_F(FirstRunTest, ResetRunsWithoutItsNeighbours) {
    {
        // The scope ends before the checks and no frame runs: creating the component is enough to
        // cause the reset.
        World::BuildScope build(world);
        world.createObject("Alone").addComponent<GameData>();
    }
    EXPECT_EQ(events("reset").size(), 1u);
    EXPECT_EQ(key(progress::kMusic), 1);
    EXPECT_EQ(key(progress::kFirstRun), 1);
    EXPECT_TRUE(world.sceneLoadPending());
}

TEST_F(GameDataTest, StartClosesTheQuestionBoxWithoutResetting) {
    enterMenu();
    EXPECT_FALSE(world.sceneLoadPending());
    frames(1);
    EXPECT_FALSE(questionBox->activeSelf());
    EXPECT_TRUE(events("reset").empty());
}

TEST_F(GameDataTest, ConfirmedResetKeepsLevelAndCardCountAndReloadsTheMenu) {
    // The values are chosen to tell kept keys from rewritten ones: level 7 and card count 3 must
    // stay, while coins go from 500 to 0 and music from 0 to 1.
    prefs.SetInt(progress::kCurrentLevel, 7);
    prefs.SetInt(progress::kTotalCards, 3);
    prefs.SetInt(progress::kCoins, 500);
    prefs.SetInt(progress::kMusic, 0);
    prefs.SetInt(progress::cardKey(2), 1);
    prefs.SetInt(progress::levelUnlockKey(5), 1);
    prefs.SetInt(progress::enemyKey(4), 1);
    enterMenu();
    frames(1);
    // A marker text: no frame runs before it is checked, so it can become empty only if ResetData
    // refreshes the shop within the same call.
    shop->cardText->text = "Double the value of coins";

    silence();
    gameData->ShowQuestionBox();
    EXPECT_TRUE(questionBox->activeSelf());
    EXPECT_EQ(heardCue(), buttonCue);
    // Drops the button cue heard above, which would otherwise be taken for a sound of the reset.
    silence();
    gameData->ResetData();
    EXPECT_EQ(heardCue(), ClipId{}) << "the reset itself is silent";
    EXPECT_EQ(events("reset").size(), 1u);
    EXPECT_FALSE(questionBox->activeSelf());
    EXPECT_EQ(shop->cardText->text, "") << "the shop reads the cleared ownership";
    EXPECT_TRUE(world.sceneLoadPending());

    EXPECT_EQ(key(progress::kCurrentLevel), 7);
    EXPECT_EQ(key(progress::kTotalCards), 3);
    EXPECT_EQ(key(progress::kFirstRun), 1);
    EXPECT_EQ(key(progress::kCoins), 0);
    EXPECT_EQ(key(progress::kMusic), 1);
    EXPECT_EQ(key(progress::cardKey(2)), 0);
    EXPECT_EQ(key(progress::levelUnlockKey(5)), 0);
    EXPECT_EQ(key(progress::enemyKey(4)), 0);

    frames(1);
    EXPECT_EQ(menusBuilt, 2);
    EXPECT_EQ(world.sceneName(), "Menu");
    frames(1);
    EXPECT_EQ(events("reset").size(), 1u);
}

TEST_F(GameDataTest, ClosingTheBoxChangesNoKey) {
    prefs.SetInt(progress::kCoins, 500);
    prefs.SetInt(progress::cardKey(2), 1);
    enterMenu();
    frames(1);
    gameData->ShowQuestionBox();
    // Taken after the box has opened, so the comparison covers the closing alone.
    const StoreContents before = contentsOf(prefs);
    silence();
    gameData->HideQuestionBox();
    EXPECT_EQ(contentsOf(prefs), before);
    EXPECT_FALSE(questionBox->activeSelf());
    EXPECT_EQ(heardCue(), buttonCue);
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_TRUE(events("reset").empty());
}

} // namespace
} // namespace sky
