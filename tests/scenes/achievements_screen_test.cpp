/*
 * Plays the start screen's achievements list headlessly and checks what a player would see in it.
 * One fixture owns the store, the sound, the services and the world, and its step() advances them
 * a single frame; presses, taps and waits are built from step(), so simulated time moves only
 * through it. Checks read the result back from named objects, from the store and from the events
 * kept in memory. The opening and closing test runs once per input way, while the others cover the
 * list's contents, the settings' reset and returning to the menu.
 */
#include "menu/achievement_ids.hpp"
#include "menu/achievements_script.hpp"
#include "platform/audio_device.hpp"
#include "platform/button.hpp"
#include "platform/image.hpp"
#include "platform/input.hpp"
#include "platform/local_game_services.hpp"
#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/sprite_library.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/progress_reset.hpp"
#include "rules/game_codes.hpp"
#include "rules/tags.hpp"
#include "scenes/scene_list.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky {
namespace {

using Ids = AchievementIds;

constexpr int kFinger = 0;
// The start screen has faded in, and the local provider's sign-in at the menu's start is done.
constexpr float kSettleSeconds = 1.5f;
constexpr std::time_t kChristmasNoon = 1798200000; // 2026-12-25 12:00 UTC
// Caps the sideways moves, so a button the highlight can't reach ends the loop instead of hanging
// the test.
constexpr int kFocusMoves = 8;

// The game's scenes from its scene list, over the local game-services provider, played a frame
// at a time in the runtime's order: the provider's update, the frame's input, the UI, the
// world's frame, the store's commit and the sound's time.
class MenuWithAchievements {
public:
    // Declaration order matters here: the store and the services are built from the folder's path,
    // and the world holds pointers to the members above it. Destruction runs in reverse, so the
    // world goes first and the folder last.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    SpriteLibrary sprites{nullptr};
    LocalGameServices games{folder.path()};
    World world{WorldServices{&prefs, audio.get(), nullptr, &sprites, &games}};

    MenuWithAchievements() {
        // Events have to be kept before the first scene loads, since the tests count them over the
        // whole run.
        world.events().keepInMemory(true);
        // A fixed clock makes the date of an unlocked achievement a known text; the real one would
        // change it daily.
        games.clock = [] { return kChristmasNoon; };
        progress::runFirstRunRule(prefs);
        RunOptions options;
        options.headless = true;
        world.loadScene(scenes::setUpGame(world, options));
        world.applyPendingSceneLoad();
    }

    // The play callback runs after the input's beginFrame and before the UI reads the input, so a
    // press belongs to the frame that handles it. The store commits after the world's frame and so
    // takes in what that frame wrote.
    void step(const std::function<void(Input&)>& play = {}) {
        games.update(world, GameTime::kFixedDeltaTime);
        world.input().beginFrame();
        world.ui().beginFrame();
        if (play) {
            play(world.input());
        }
        world.ui().process(world.input());
        world.frame(GameTime::kFixedDeltaTime);
        prefs.commit();
        audio->advance(GameTime::kFixedDeltaTime);
    }
    void stepSeconds(float seconds) {
        // Adding a half before the cast rounds to the nearest whole frame, so a quotient that
        // lands just under a whole number doesn't lose one.
        for (int i = 0; i < static_cast<int>(seconds / GameTime::kFixedDeltaTime + 0.5f); ++i) {
            step();
        }
    }
    // Press and release take a frame each; set within a single frame, the key would already be up
    // when the UI reads it.
    void pressKey(std::string_view key, Device from = Device::KeyboardMouse) {
        step([&](Input& in) { in.setKey(key, true, from); });
        step([&](Input& in) { in.setKey(key, false, from); });
    }
    void pressButton(std::string_view button, Device from) {
        step([&](Input& in) { in.setButton(button, true, from); });
        step([&](Input& in) { in.setButton(button, false, from); });
    }
    void tapButton(std::string_view name) {
        // The lookup also gives null for a button that exists but lies under a held screen, so a
        // tap there throws and fails the test rather than passing as a tap that did nothing.
        const Button* b = world.ui().button(name);
        if (!b) {
            throw std::invalid_argument("no usable button " + std::string(name));
        }
        const Rect r = b->hitRect();
        // The hit rectangle is in canvas units and the pointer in window ones, so its centre is
        // converted. Both frames use the point worked out here, so the release lands on the same
        // spot even if the press changes the screen.
        const Vec2 at = world.viewport().canvasToWindow({r.x + r.w / 2.0f, r.y + r.h / 2.0f});
        step([&](Input& in) { in.pointerDown(kFinger, at); });
        step([&](Input& in) { in.pointerUp(kFinger, at); });
    }
    std::string focusedName() {
        const Button* b = world.ui().focused();
        return b ? b->gameObject().name() : "";
    }
    // Moves the highlight with the directions to the named button, as a player looking at the
    // screen would: down off the play prompt, then sideways towards it.
    void focusOn(std::string_view name, Device from) {
        // The first move leaves the play prompt; after that each move compares left edges. With
        // the target at x 300 and the highlight at 500 it presses left, otherwise right. Nothing
        // is reported when the target isn't reached, so the caller's own checks have to show it.
        pressKey("down", from);
        for (int i = 0; i < kFocusMoves && focusedName() != name; ++i) {
            const Button* target = world.ui().button(name);
            const Button* now = world.ui().focused();
            if (!target || !now) {
                break;
            }
            pressKey(target->hitRect().x < now->hitRect().x ? "left" : "right", from);
        }
    }
    GameObject* screen() const { return world.find("Achievements screen"); }
    std::size_t shownCount() const { return test::eventsNamed(world, "achievements_shown").size(); }
};

// The name becomes the test's suffix, and the two callbacks hold all that differs between the
// ways, so one test body serves them all.
struct Way {
    const char* name;
    std::function<void(MenuWithAchievements&)> open;
    std::function<void(MenuWithAchievements&)> close;
};

const Way kWays[] = {
    {"Mouse", [](MenuWithAchievements& m) { m.tapButton("Achievements"); },
     [](MenuWithAchievements& m) { m.tapButton(LocalGameServices::kCloseName); }},
    {"Keyboard",
     [](MenuWithAchievements& m) {
         m.focusOn("Achievements", Device::KeyboardMouse);
         m.pressKey("return");
     },
     [](MenuWithAchievements& m) { m.pressKey("escape"); }},
    {"Gamepad",
     [](MenuWithAchievements& m) {
         m.focusOn("Achievements", Device::Gamepad);
         m.pressKey("space", Device::Gamepad);
     },
     [](MenuWithAchievements& m) { m.pressButton("Fire2", Device::Gamepad); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Way; without it a failure would print the parameter as raw bytes.
void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}

class AchievementsScreenWayTest : public ::testing::TestWithParam<Way> {};

TEST_P(AchievementsScreenWayTest, TheStartScreensButtonOpensItAndTheBackWayClosesIt) {
    const Way& way = GetParam();
    MenuWithAchievements menu;
    menu.stepSeconds(kSettleSeconds);
    way.open(menu);
    menu.step();
    ASSERT_NE(menu.screen(), nullptr);
    EXPECT_EQ(menu.shownCount(), 1u);
    EXPECT_TRUE(menu.world.screenHeld());

    // The menu under it takes nothing: not a finger on its buttons, nor the keys.
    EXPECT_EQ(menu.world.ui().button("Settings"), nullptr);
    // Return would press a focused menu button if the menu still listened. The wait after it gives
    // a scene change time to happen before the events are searched.
    menu.pressKey("return");
    menu.stepSeconds(kSettleSeconds);
    EXPECT_TRUE(test::eventsNamed(menu.world, "screen").empty());

    way.close(menu);
    menu.step();
    EXPECT_EQ(menu.screen(), nullptr);
    EXPECT_FALSE(menu.world.screenHeld());
    EXPECT_NE(menu.world.ui().button("Settings"), nullptr);
    EXPECT_EQ(menu.world.sceneName(), "Menu") << "the back key closed the screen, nothing more";
}

// GoogleTest accepts only letters, digits and underscores in these names, and each has to be
// unique, so a new way can't be called "Touch screen".
std::string wayName(const ::testing::TestParamInfo<Way>& test) {
    return test.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ways, AchievementsScreenWayTest, ::testing::ValuesIn(kWays), wayName);

TEST(AchievementsScreenTest, ItListsTheFourteenWithTheirPicturesAndTheDatesEarned) {
    MenuWithAchievements menu;
    menu.prefs.SetInt(progress::kChests, 1);
    // Waits a second longer than the check interval, so the chest set above has been noticed and
    // its achievement earned before the list opens.
    menu.stepSeconds(AchievementsScript::kCheckSeconds + 1.0f);
    menu.tapButton("Achievements");
    menu.step();
    ASSERT_NE(menu.screen(), nullptr);

    const Sprite unlocked = menu.sprites.sprite("sprites/menu", "achievement_unlocked");
    const Sprite locked = menu.sprites.sprite("sprites/menu", "achievement_locked");
    int rows = 0;
    for (const char* id :
         {Ids::achievement_treasure_hunter_2, Ids::achievement_treasure_hunter_3,
          Ids::achievement_stage_1, Ids::achievement_finish_the_collection,
          Ids::achievement_stage_2, Ids::achievement_flames_collector_2,
          Ids::achievement_flames_collector_3, Ids::achievement_killer_3, Ids::achievement_killer_1,
          Ids::achievement_killer_2, Ids::achievement_first_step,
          Ids::achievement_flames_collector_1, Ids::achievement_50_of_the_collection,
          Ids::achievement_treasure_hunter_1}) {
        SCOPED_TRACE(id);
        const std::string row = std::string("Achievement ") + id;
        GameObject* picture = menu.world.find(row + " picture");
        GameObject* title = menu.world.find(row + " title");
        GameObject* description = menu.world.find(row + " description");
        GameObject* date = menu.world.find(row + " date");
        ASSERT_TRUE(picture && title && description && date);
        EXPECT_FALSE(title->getComponent<Text>()->text.empty());
        EXPECT_FALSE(description->getComponent<Text>()->text.empty());
        // Goes through string_view to compare the text of the ids, not their addresses. One chest
        // earns just the first treasure hunter; the other thirteen must show as locked.
        const bool earned = std::string_view(id) == Ids::achievement_treasure_hunter_1;
        const Sprite& shown = picture->getComponent<Image>()->sprite;
        const Sprite& wanted = earned ? unlocked : locked;
        EXPECT_EQ(shown.x, wanted.x);
        EXPECT_EQ(shown.y, wanted.y);
        EXPECT_EQ(date->getComponent<Text>()->text, earned ? "Unlocked 2026-12-25" : "Locked");
        ++rows;
    }
    // A missing object has already ended the test inside the loop, so this count guards the list
    // of ids itself: dropping one there fails here.
    EXPECT_EQ(rows, 14);
}

// The settings' reset clears the flags; the bought cards stay counted, so the cards chain earns
// its three again, once each, whichever of the kept components checks first.
TEST(AchievementsScreenTest, AfterTheSettingsResetTheCardsChainIsReportedAgain) {
    // Leaves room for three checks and a second to spare, as ten cards earn three achievements.
    constexpr float kThreeChecks = 3.0f * AchievementsScript::kCheckSeconds + 1.0f;
    const std::vector<std::string> cardsChain{Ids::achievement_first_step,
                                              Ids::achievement_50_of_the_collection,
                                              Ids::achievement_finish_the_collection};
    MenuWithAchievements menu;
    menu.prefs.SetInt(progress::kTotalCards, 10);
    menu.stepSeconds(kThreeChecks);
    // Gives the ids reported from an index onwards, in order. The first chain fills indexes 0 to
    // 2, so before is 3 and the last comparison sees only what came after the reset.
    const auto reportedIds = [&menu](std::size_t from) {
        std::vector<std::string> ids;
        const auto all = test::eventsNamed(menu.world, "achievement");
        for (std::size_t i = from; i < all.size(); ++i) {
            ids.push_back(all[i].value("id", ""));
        }
        return ids;
    };
    ASSERT_EQ(reportedIds(0), cardsChain);
    const std::size_t before = test::eventsNamed(menu.world, "achievement").size();

    menu.tapButton("Settings");
    menu.stepSeconds(kSettleSeconds);
    menu.tapButton("Reset");
    menu.stepSeconds(kSettleSeconds);
    menu.tapButton("ResetYes");
    menu.step();
    // Looked at one frame after the confirmation, because the checks that run during the next wait
    // earn the cards chain again.
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(menu.prefs.GetInt(progress::achievementKey(n)), 0) << n;
    }
    menu.stepSeconds(kThreeChecks);
    EXPECT_EQ(reportedIds(before), cardsChain);
}

// Coming back from a level finds the script the menu kept, instead of adding one more that signs
// in and checks again on every visit.
TEST(AchievementsScreenTest, ComingBackToTheMenuKeepsTheOneScript) {
    MenuWithAchievements menu;
    // Each round goes to the level and back, which makes three more menu loads after the fixture's
    // own. A script added on every load would leave four objects with the tag instead of one.
    for (int visit = 0; visit < 3; ++visit) {
        for (const char* scene : {rules::kGameScene, rules::kMenuScene}) {
            menu.world.loadScene(scene);
            menu.world.applyPendingSceneLoad();
            menu.stepSeconds(kSettleSeconds);
        }
    }
    EXPECT_EQ(menu.world.findAllWithTag(tags::kGameServices).size(), 1u);
    EXPECT_EQ(test::eventsNamed(menu.world, "signed_in").size(), 1u);
}

} // namespace
} // namespace sky
