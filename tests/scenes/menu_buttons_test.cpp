/*
 * Presses the menu's buttons one at a time and checks what each press leads to. everyPress()
 * builds a table with one row per press: the taps that reach the button, the events it must cause,
 * and the stored values, visible elements and card text it must leave. The test first compares the
 * table's button names with those in the scene, then runs each row in a new menu. For each row the
 * store is filled before the menu opens, and the event count is noted after the path is followed,
 * so only the last tap is judged.
 */
#include "platform/button.hpp"
#include "platform/text.hpp"
#include "progress/progress_keys.hpp"
#include "support/built_menu.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::BuiltMenu;

// Levels count from 0, so the buttons run from Level0 to Level21.
constexpr int kLevels = 22;
// Levels 0 to 10 are reached through Stage1, 11 to 21 through Stage2.
constexpr int kFirstStageLevels = 11;
constexpr int kCards = 10;
// The Buy row expects 0 coins after card 3 is bought, so this has to equal what that card costs.
constexpr int kCoins = 1000;
// Must differ from 0, the value the ResetControls row expects afterwards, or that row could not
// show a change.
constexpr int kStoredKey = 30; // some key the player bound, by its number in the store

// Card n has its text at index n - 1. The texts are compared exactly, so even the space that ends
// the last one counts.
const char* const kDescriptions[kCards] = {
    "Extra life slot",
    "Double the value of coins",
    "Increase throw potion rate",
    "Life drop chance from box and barrels",
    "Chests drop more coins",
    "Increase invincibilty when hit",
    "Extra potion slot",
    "Increase life drop chance from enemies",
    "Potion drop chance from chests",
    "Increase potion velocity ",
};

using Keys = std::vector<std::pair<std::string, int>>;

// One button pressed as a player would, and all that it leads to.
struct Press {
    std::string button;
    // Views own no characters and the table is returned from the function that fills it, so use
    // string literals here, not temporary strings.
    std::vector<std::string_view> path; // taps from the start screen to the button's screen
    // An empty list is a check too: the press must then cause no outcome event.
    std::vector<json> events;           // the outcome events, in order, with the fields to match
    // Only the keys listed are checked. The toggle rows also list a neighbouring setting to show
    // that the press left it alone.
    Keys saved = {};                    // keys the press leaves with these values
    std::vector<std::pair<std::string, bool>> shown = {}; // elements shown or hidden after it
    std::string words = "";                               // the card description after it
    // Written over the full store before the menu opens: Buy needs card 3 not yet owned, so its
    // row sets that key to 0.
    Keys before = {};                                     // the store's differences for this press
};

json screen(const char* name) {
    return {{"event", "screen"}, {"name", name}};
}

std::vector<Press> everyPress() {
    std::vector<Press> presses = {
        {"Play", {}, {screen("stage")}},
        {"Cards", {}, {screen("cards")}},
        {"Enemies", {}, {screen("enemy")}},
        {"Settings", {}, {screen("setting")}},
        {"RewardAd", {}, {{{"event", "ad_shown"}, {"kind", "rewarded"}}}},
        // This menu runs without a game-services provider, so there is no screen to open: the
        // press must lead nowhere. The screen itself: achievements_screen_test.cpp.
        {"Achievements", {}, {}},
        {"Stage1", {"Play"}, {screen("level")}},
        {"Stage2", {"Play"}, {screen("level 2")}},
        {"StageBack", {"Play"}, {screen("menu")}},
        {"LevelBack", {"Play", "Stage1"}, {screen("stage")}},
        {"Level2Back", {"Play", "Stage2"}, {screen("stage")}},
        {"Buy",
         {"Cards", "Card3"},
         {{{"event", "card_bought"}, {"card", 3}}},
         {{progress::cardKey(3), 1}, {progress::kCoins, 0}},
         {{"Buy board", false}, {"Card description", true}},
         kDescriptions[2],
         {{progress::cardKey(3), 0}}},
        {"CardsBack", {"Cards"}, {screen("menu")}},
        {"EnemiesBack", {"Enemies"}, {screen("menu")}},
        {"MusicToggle",
         {"Settings"},
         {{{"event", "setting"}, {"name", "Music"}, {"value", 0}}},
         {{progress::kMusic, 0}, {progress::kSound, 1}},
         {{"Menu music", false}}},
        {"SoundToggle",
         {"Settings"},
         {{{"event", "setting"}, {"name", "Sound"}, {"value", 0}}},
         {{progress::kSound, 0}, {progress::kMusic, 1}}},
        {"ShakeToggle",
         {"Settings"},
         {{{"event", "setting"}, {"name", "Camera shake off"}, {"value", 1}}},
         {{progress::kCameraShakeOff, 1}, {progress::kHitFlashOff, 0}}},
        {"FlashToggle",
         {"Settings"},
         {{{"event", "setting"}, {"name", "Hit flash off"}, {"value", 1}}},
         {{progress::kHitFlashOff, 1}, {progress::kCameraShakeOff, 0}}},
        // A row waits for a key and changes nothing until one comes.
        {"BindRunLeft", {"Settings"}, {}},
        {"BindRunRight", {"Settings"}, {}},
        {"BindJump", {"Settings"}, {}},
        {"BindStrike", {"Settings"}, {}},
        {"BindThrow", {"Settings"}, {}},
        {"BindPause", {"Settings"}, {}},
        {"ResetControls",
         {"Settings"},
         {{{"event", "controls"}}},
         {{progress::controlKeyKey("Jump"), 0}},
         {},
         "",
         {{progress::controlKeyKey("Jump"), kStoredKey}}},
        {"BannerToggle", {"Settings"}, {{{"event", "ad_shown"}, {"kind", "banner"}}}},
        {"Reset", {"Settings"}, {}, {{progress::kCoins, kCoins}}, {{"Question box", true}}},
        {"ResetYes",
         {"Settings", "Reset"},
         {{{"event", "reset"}}, {{"event", "scene_loaded"}, {"scene", "Menu"}}},
         {{progress::kCoins, 0}, {progress::cardKey(1), 0}}},
        {"ResetNo",
         {"Settings", "Reset"},
         {},
         {{progress::kCoins, kCoins}},
         {{"Question box", false}}},
        {"CreditsButton", {"Settings"}, {screen("credits")}},
        {"SettingsBack", {"Settings"}, {screen("menu")}},
        {"CreditsBack", {"Settings", "CreditsButton"}, {screen("menu")}},
    };
    // Each level button must also save its own number as the current level before the outcome is
    // checked: Level11 goes through Stage2 and leaves 11.
    for (int level = 0; level < kLevels; ++level) {
        presses.push_back({"Level" + std::to_string(level),
                           {"Play", level < kFirstStageLevels ? "Stage1" : "Stage2"},
                           {{{"event", "level_started"}, {"level", level}},
                            {{"event", "scene_loaded"}, {"scene", "Game"}}},
                           {{progress::kCurrentLevel, level}}});
    }
    // fillStore() makes every card owned, so a tap shows the description and not the buy board,
    // and causes no event.
    for (int card = 1; card <= kCards; ++card) {
        presses.push_back({"Card" + std::to_string(card),
                           {"Cards"},
                           {},
                           {},
                           {{"Buy board", false}, {"Card description", true}},
                           kDescriptions[card - 1]});
    }
    return presses;
}

// Compares only the fields in wanted; others in the event are ignored. The contains() test comes
// first because reading a missing key from a const json object is not allowed.
bool matches(const json& event, const json& wanted) {
    for (const auto& [field, value] : wanted.items()) {
        if (!event.contains(field) || event[field] != value) {
            return false;
        }
    }
    return true;
}

// Every level open, every card owned, coins for one card: each button can do what it does.
void fillStore(Preferences& prefs, const Keys& differences) {
    for (int level = 0; level < kLevels; ++level) {
        prefs.SetInt(progress::levelUnlockKey(level), 1);
    }
    for (int card = 1; card <= kCards; ++card) {
        prefs.SetInt(progress::cardKey(card), 1);
    }
    prefs.SetInt(progress::kCoins, kCoins);
    // Comes last so that a row's values replace the defaults set above.
    for (const auto& [key, value] : differences) {
        prefs.SetInt(key, value);
    }
}

TEST(MenuButtonsTest, EveryButtonOfEveryScreenLeadsWhereItSays) {
    const std::vector<Press> presses = everyPress();
    {
        SCOPED_TRACE("every button of the scene has its press here");
        BuiltMenu menu;
        menu.open();
        std::set<std::string> inScene;
        for (const Button* b : menu.world.componentsOf<Button>(true)) {
            inScene.insert(b->gameObject().name());
        }
        std::set<std::string> listed;
        for (const Press& p : presses) {
            listed.insert(p.button);
        }
        // Equality works both ways: a button without a row fails, and so does a row whose button
        // is not in the scene.
        EXPECT_EQ(inScene, listed);
    }
    for (const Press& p : presses) {
        SCOPED_TRACE(p.button);
        // A new menu for each row keeps one press, such as a reset or a purchase, from affecting
        // the next.
        BuiltMenu menu;
        fillStore(menu.prefs, p.before);
        menu.open();
        menu.playSeconds(BuiltMenu::kSettleSeconds);
        menu.follow(p.path);
        // Taken after the path, so the screen events of the taps leading here are left out.
        const std::size_t from = menu.eventCount();

        menu.tap(p.button);
        menu.playSeconds(BuiltMenu::kOutcomeSeconds);

        const std::vector<json> happened = menu.outcomesSince(from);
        // The sizes are compared first, which keeps p.events[i] in range; the loop then stops at
        // the first mismatch. Order matters: ResetYes must report the reset before the scene load.
        bool same = happened.size() == p.events.size();
        for (std::size_t i = 0; same && i < happened.size(); ++i) {
            same = matches(happened[i], p.events[i]);
        }
        EXPECT_TRUE(same) << "wanted:\n"
                          << BuiltMenu::lines(p.events) << "happened:\n"
                          << BuiltMenu::lines(happened);
        for (const auto& [key, value] : p.saved) {
            EXPECT_EQ(menu.prefs.GetInt(key), value) << key;
        }
        for (const auto& [name, shown] : p.shown) {
            EXPECT_EQ(menu.object(name).activeInHierarchy(), shown) << name;
        }
        // Rows that give no words skip this check.
        if (!p.words.empty()) {
            EXPECT_EQ(menu.object("Card description").getComponent<Text>()->text, p.words);
        }
    }
}

} // namespace
} // namespace sky
