/*
 * Plays the menu through its screens and checks what a request changes: the screen code, the cue,
 * the overlay trigger, the logged events and the cross-fade of the screen groups. A request
 * changes the manager's state at once, whereas fades, the play prompt, taps and credits advance
 * with the frames. Tables hold much of the expected behaviour, and each combination tried from
 * them gets a fresh MenuScene, so that no screen or trigger carries over. goTo brings the scene to
 * a place, then time is run where the 0.75 second wait has to be over.
 */
#include "menu/menu_manager.hpp"
#include "platform/canvas_group.hpp"
#include "platform/image.hpp"
#include "platform/text.hpp"
#include "progress/progress_keys.hpp"
#include "support/menu_scene.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::MenuScene;
using Names = std::vector<std::string_view>;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr float kEpsilon = 1e-4f;

// Pairs a method with the name that kAccepted and the failure trace use; the spelling must match,
// since a name missing from that table is expected to do nothing.
struct Operation {
    const char* name;
    void (MenuManager::*call)();
};

constexpr Operation kOperations[] = {
    {"ShowStartScreen", &MenuManager::ShowStartScreen},
    {"ShowStageSelection", &MenuManager::ShowStageSelection},
    {"ShowLevelSelection", &MenuManager::ShowLevelSelection},
    {"ShowLevelSelection2", &MenuManager::ShowLevelSelection2},
    {"ShowCardsShop", &MenuManager::ShowCardsShop},
    {"ShowSetting", &MenuManager::ShowSetting},
    {"ShowEnemyCards", &MenuManager::ShowEnemyCards},
    {"ShowCredits", &MenuManager::ShowCredits},
    {"back", &MenuManager::back},
};

// Where each path of MenuScene::goTo leaves the manager.
struct Place {
    const char* path;
    int code;
};

// Code 2 covers both level screens and code 4 both setting and credits, so the two paths sharing a
// code are expected to accept the same moves.
constexpr Place kPlaces[] = {{"start", 1}, {"stage", 5},   {"level", 2},   {"level 2", 2},
                             {"cards", 3}, {"setting", 4}, {"credits", 4}, {"enemy", 6}};

// from and to are screen codes; screen is the name expected in the logged screen event, which
// separates level from level 2 where to is 2 for both.
struct Accepted {
    int from;
    std::string_view operation;
    int to;
    const char* screen;
    // Moves away from the start screen trigger ToBlack, moves back to it ToWhite, and moves among
    // the other screens none.
    const char* trigger; // nullptr: the overlay is left alone
};

// Every accepted move; any other pair of screen code and operation does nothing at all.
const std::vector<Accepted> kAccepted = {
    {2, "ShowStartScreen", 1, "menu", "ToWhite"},
    {3, "ShowStartScreen", 1, "menu", "ToWhite"},
    {4, "ShowStartScreen", 1, "menu", "ToWhite"},
    {5, "ShowStartScreen", 1, "menu", "ToWhite"},
    {6, "ShowStartScreen", 1, "menu", "ToWhite"},
    {1, "ShowStageSelection", 5, "stage", "ToBlack"},
    {2, "ShowStageSelection", 5, "stage", nullptr},
    {5, "ShowLevelSelection", 2, "level", nullptr},
    {5, "ShowLevelSelection2", 2, "level 2", nullptr},
    {1, "ShowCardsShop", 3, "cards", "ToBlack"},
    {1, "ShowSetting", 4, "setting", "ToBlack"},
    {1, "ShowEnemyCards", 6, "enemy", "ToBlack"},
    {4, "ShowCredits", 4, "credits", nullptr},
    // The keyboard's way back.
    {2, "back", 5, "stage", nullptr},
    {3, "back", 1, "menu", "ToWhite"},
    {4, "back", 1, "menu", "ToWhite"},
    {5, "back", 1, "menu", "ToWhite"},
    {6, "back", 1, "menu", "ToWhite"},
};

std::optional<Accepted> acceptedMove(int from, std::string_view operation) {
    for (const Accepted& a : kAccepted) {
        if (a.from == from && a.operation == operation) {
            return a;
        }
    }
    return std::nullopt;
}

// Tries 8 places with 9 operations, 72 pairs, each in its own scene. ShowCredits while the credits
// are up is among the accepted ones, as code 4 does not tell them from the settings: it sounds the
// cue and logs the screen again.
TEST(MenuManagerTest, EachScreenAcceptsOnlyItsOwnMovesWithTheCueAndTheOverlayTrigger) {
    constexpr int kCoins = 4321;
    for (const Place& place : kPlaces) {
        for (const Operation& op : kOperations) {
            SCOPED_TRACE(std::string(place.path) + " then " + op.name);
            MenuScene s;
            s.prefs.SetInt(progress::kCoins, kCoins);
            s.goTo(place.path);
            // One second outlasts the 0.75 s wait and lets the overlay use up the trigger left by
            // goTo, so a trigger seen later comes from the operation.
            s.seconds(1.0f);
            ASSERT_EQ(s.menu->currentScreen, place.code);
            s.silence();
            s.menu->coinText->text.clear();
            const std::size_t screensBefore = s.events("screen").size();

            (s.menu->*op.call)();

            const std::optional<Accepted> move = acceptedMove(place.code, op.name);
            EXPECT_EQ(s.menu->currentScreen, move ? move->to : place.code);
            EXPECT_EQ(s.cueHeard(), move.has_value());
            const std::string trigger = move && move->trigger ? move->trigger : "";
            EXPECT_EQ(s.overlay->GetTrigger("ToBlack"), trigger == "ToBlack");
            EXPECT_EQ(s.overlay->GetTrigger("ToWhite"), trigger == "ToWhite");
            const auto screens = s.events("screen");
            ASSERT_EQ(screens.size(), screensBefore + (move ? 1 : 0));
            if (move) {
                EXPECT_EQ(screens.back()["name"], move->screen);
            }
            const bool shop = move && std::string_view(move->screen) == "cards";
            EXPECT_EQ(s.menu->coinText->text, shop ? std::to_string(kCoins) : "");
        }
    }
}

// The 0.75 s after entering stage selection or a level screen take no choice.
TEST(MenuManagerTest, ChoicesWaitUntilTheScreenHasBeenUpForThreeQuartersOfASecond) {
    // The two counts lie three frames, 0.05 s, either side of the limit, so the result does not
    // hang on rounding.
    constexpr int kTooEarly = 42; // 0.7 s
    constexpr int kInTime = 48;   // 0.8 s
    constexpr int kLevel = 3;
    {
        SCOPED_TRACE("stage choice");
        MenuScene s;
        s.goTo("stage");
        s.frames(kTooEarly);
        s.silence();
        s.menu->ShowLevelSelection2();
        EXPECT_EQ(s.menu->currentScreen, MenuManager::kStageSelection);
        EXPECT_FALSE(s.cueHeard());
        s.frames(kInTime - kTooEarly);
        s.menu->ShowLevelSelection2();
        EXPECT_EQ(s.menu->currentScreen, MenuManager::kLevelScreen);
        EXPECT_TRUE(s.cueHeard());
    }
    {
        SCOPED_TRACE("level choice");
        MenuScene s;
        s.prefs.SetInt(progress::levelUnlockKey(kLevel), 1);
        s.goTo("level");
        s.frames(kTooEarly);
        s.menu->Play(kLevel);
        EXPECT_FALSE(s.menu->loadingScreen->activeSelf());
        EXPECT_FALSE(s.world.sceneLoadPending());
        EXPECT_TRUE(s.events("level_started").empty());
        s.frames(kInTime - kTooEarly);
        s.silence();
        s.menu->Play(kLevel);
        EXPECT_TRUE(s.menu->loadingScreen->activeSelf());
        EXPECT_EQ(s.prefs.GetInt(progress::kCurrentLevel), kLevel);
        EXPECT_TRUE(s.world.sceneLoadPending());
        EXPECT_FALSE(s.cueHeard());
        const auto started = s.events("level_started");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["level"], kLevel);
        s.frames(1);
        EXPECT_EQ(s.world.sceneName(), "Game");
    }
}

TEST(MenuManagerTest, PlayStartsOnlyAnUnlockedLevelFromALevelScreen) {
    constexpr int kLevel = 4;
    struct Row {
        const char* path;
        int unlockValue;
        bool starts;
    };
    // Only the value 1 unlocks: the row with 2 is refused like the one with 0. The last three rows
    // have the level unlocked and are refused because of the screen.
    for (const Row row : {Row{"level", 1, true}, Row{"level 2", 1, true}, Row{"level", 0, false},
                          Row{"level", 2, false}, Row{"stage", 1, false}, Row{"start", 1, false},
                          Row{"cards", 1, false}}) {
        SCOPED_TRACE(std::string(row.path) + " unlock " + std::to_string(row.unlockValue));
        MenuScene s;
        s.prefs.SetInt(progress::levelUnlockKey(kLevel), row.unlockValue);
        s.goTo(row.path);
        s.seconds(1.0f);
        s.menu->Play(kLevel);
        EXPECT_EQ(s.menu->loadingScreen->activeSelf(), row.starts);
        EXPECT_EQ(s.prefs.GetInt(progress::kCurrentLevel), row.starts ? kLevel : 0);
        EXPECT_EQ(s.world.sceneLoadPending(), row.starts);
        EXPECT_EQ(s.events("level_started").size(), row.starts ? 1u : 0u);
    }
}

// fadeOut lists the groups whose alpha goes down, deactivated those switched off when the fade
// ends. In the table the second equals the first or lacks one screen of it, as stage when cards
// comes in: that one turns clear but stays active. A screen in neither list stays as it was, such
// as level 2 when level comes in.
struct Fade {
    std::string_view screen;
    Names fadeOut;
    Names deactivated;
};

TEST(MenuManagerTest, EachCrossFadeLowersAndThenDeactivatesItsOwnListOfScreens) {
    const Fade fades[] = {
        {"menu",
         {"level", "cards", "setting", "credits", "stage", "level 2", "enemy"},
         {"stage", "level", "enemy", "cards", "setting", "credits", "level 2"}},
        {"stage",
         {"menu", "level", "cards", "setting", "credits", "level 2", "enemy"},
         {"level", "enemy", "cards", "setting", "credits", "level 2"}},
        {"level",
         {"stage", "menu", "cards", "setting", "credits", "enemy"},
         {"enemy", "menu", "cards", "setting", "credits"}},
        {"level 2",
         {"stage", "level", "menu", "cards", "setting", "credits", "enemy"},
         {"level", "menu", "cards", "setting", "credits", "enemy"}},
        {"cards",
         {"stage", "menu", "level", "setting", "credits", "enemy"},
         {"menu", "level", "setting", "credits", "enemy"}},
        {"setting",
         {"cards", "menu", "level", "credits", "stage", "enemy"},
         {"cards", "menu", "level", "credits", "enemy"}},
        {"credits",
         {"setting", "cards", "menu", "level", "enemy"},
         {"cards", "menu", "level", "setting", "enemy"}},
        {"enemy",
         {"stage", "level", "menu", "cards", "setting", "credits", "level 2"},
         {"level", "menu", "cards", "setting", "credits", "level 2"}},
    };
    // A step in is 1.5 / 60 = 0.025 and a step out 0.05, so a group going out is clear after 20
    // frames, half of the 40 that the new one needs.
    constexpr float kFadeIn = 1.5f * kFrame;
    constexpr float kFadeOut = 2.0f * kFadeIn;
    constexpr int kFadeInFrames = 40; // two thirds of a second from alpha 0
    const auto listed = [](const Names& names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const Fade& fade : fades) {
        SCOPED_TRACE(fade.screen);
        MenuScene s;
        s.goTo(fade.screen);
        // Overrides whatever goTo left: the new screen starts inactive and clear, the others
        // active and opaque, so that a change in a group is the work of this fade.
        for (std::string_view name : MenuScene::kScreenNames) {
            s.group(name).gameObject().setActive(name != fade.screen);
            s.group(name).setAlpha(name == fade.screen ? 0.0f : 1.0f);
        }
        s.frames(1);
        for (std::string_view name : MenuScene::kScreenNames) {
            SCOPED_TRACE(name);
            const CanvasGroup& g = s.group(name);
            EXPECT_TRUE(g.gameObject().activeSelf());
            const float expected = name == fade.screen
                                       ? kFadeIn
                                       : (listed(fade.fadeOut, name) ? 1.0f - kFadeOut : 1.0f);
            EXPECT_NEAR(g.alpha(), expected, kEpsilon);
        }
        // Brings the total to 39 frames, alpha about 0.975. The groups going out are clear by now
        // yet still active, as deactivation waits for the new screen to be opaque.
        s.frames(kFadeInFrames - 2);
        EXPECT_LT(s.group(fade.screen).alpha(), 1.0f);
        EXPECT_TRUE(s.group(fade.deactivated.front()).gameObject().activeSelf());
        // By the numbers frame 40 reaches 1; frame 41 leaves room for rounding in the sum.
        s.frames(2);
        EXPECT_EQ(s.group(fade.screen).alpha(), 1.0f);
        for (std::string_view name : MenuScene::kScreenNames) {
            SCOPED_TRACE(name);
            const CanvasGroup& g = s.group(name);
            EXPECT_EQ(g.gameObject().activeSelf(), !listed(fade.deactivated, name));
            EXPECT_EQ(g.alpha(), listed(fade.fadeOut, name) ? 0.0f : 1.0f);
        }
    }
}

TEST(MenuManagerTest, AScreenAlreadyOpaqueCompletesItsCrossFadeInTheFirstFrame) {
    MenuScene s;
    s.frames(1); // the start screen is opaque in the scene
    EXPECT_TRUE(s.group("menu").gameObject().activeSelf());
    EXPECT_FALSE(s.group("stage").gameObject().activeSelf());
    EXPECT_FALSE(s.group("enemy").gameObject().activeSelf());

    // Opaque beforehand, so the fade is over after one frame and the start screen is switched off
    // with its alpha only one step down, about 0.95.
    s.group("cards").setAlpha(1.0f);
    s.menu->ShowCardsShop();
    s.frames(1);
    EXPECT_TRUE(s.group("cards").gameObject().activeSelf());
    EXPECT_FALSE(s.group("menu").gameObject().activeSelf());
    // The fade has ended: the start screen keeps what one frame took from it.
    s.group("menu").setAlpha(1.0f);
    s.frames(1);
    EXPECT_EQ(s.group("menu").alpha(), 1.0f);
}

TEST(MenuManagerTest, ANewChoiceDuringACrossFadeRedirectsIt) {
    MenuScene s;
    s.goTo("stage");
    // Ten frames bring stage to about 0.25, well before the 0.75 s wait is over; the way back is
    // accepted all the same.
    s.frames(10);
    const float stageAlpha = s.group("stage").alpha();
    ASSERT_GT(stageAlpha, 0.0f);
    s.menu->ShowStartScreen();
    s.frames(1);
    // The fade out goes on from the alpha reached, one step of 3 / 60 = 0.05 lower, without
    // jumping to opaque first.
    EXPECT_NEAR(s.group("stage").alpha(), stageAlpha - 3.0f * kFrame, kEpsilon);
    s.seconds(1.0f);
    EXPECT_EQ(s.group("menu").alpha(), 1.0f);
    EXPECT_FALSE(s.group("stage").gameObject().activeSelf());
}

TEST(MenuManagerTest, EnteringTheMenuRestartsAStoppedClockAtOnce) {
    MenuScene s;
    s.world.setTimeScale(0.0f);
    s.frames(1);
    EXPECT_EQ(s.world.time().timeScale, 1.0f);
    // Taken after the frame that restarts the clock, so the full step of 1.25 / 60, about 0.021,
    // is asked of the next one.
    const float before = s.menu->PlayText->color.a;
    s.frames(1);
    EXPECT_NEAR(s.menu->PlayText->color.a, before - 1.25f * kFrame, kEpsilon);
}

TEST(MenuManagerTest, ThePlayPromptRampsDownAndUpInFourFifthsOfASecondOnTheStartScreenOnly) {
    constexpr float kStep = 1.25f * kFrame;
    constexpr int kRampFrames = 48; // 0.8 s
    MenuScene s;
    s.menu->PlayText->color = {0.2f, 0.4f, 0.6f, 1.0f};
    std::vector<float> alphas;
    for (int i = 0; i < 2 * kRampFrames + 4; ++i) {
        s.frames(1);
        alphas.push_back(s.menu->PlayText->color.a);
        ASSERT_EQ(s.menu->PlayText->color.r, 0.2f);
        ASSERT_EQ(s.menu->PlayText->color.g, 0.4f);
        ASSERT_EQ(s.menu->PlayText->color.b, 0.6f);
    }
    const auto lowest = std::min_element(alphas.begin(), alphas.end());
    // Entry 0 is taken after the first frame, so the index of the lowest value plus one is the
    // number of frames run.
    const auto turn = static_cast<int>(lowest - alphas.begin()) + 1;
    EXPECT_NEAR(turn, kRampFrames, 1);
    EXPECT_LE(*lowest, 0.0f);
    // The alpha is not clamped at zero: it may pass below by up to a step before it turns.
    EXPECT_GT(*lowest, -kStep - kEpsilon);
    for (std::size_t i = 1; i < alphas.size(); ++i) {
        // A change of one whole step in every frame, turns included, rules out a pause or a clamp
        // at either end.
        EXPECT_NEAR(std::abs(alphas[i] - alphas[i - 1]), kStep, kEpsilon) << "frame " << i;
    }
    EXPECT_GE(alphas.back(), 1.0f - 3.0f * kStep);

    s.menu->ShowStageSelection();
    s.frames(1);
    const float held = s.menu->PlayText->color.a;
    s.frames(30);
    EXPECT_EQ(s.menu->PlayText->color.a, held);
}

TEST(MenuManagerTest, ATapOnTheStartScreenLeadsToTheStagesOnlyWhenItHitsACollider) {
    struct Row {
        const char* path;
        Vec2 window;
        int screenAfter;
    };
    // The middle hits the tap area and the corner misses it; the same middle does nothing on the
    // card shop.
    for (const Row row : {Row{"start", MenuScene::kWindowMiddle, MenuManager::kStageSelection},
                          Row{"start", MenuScene::kWindowCorner, MenuManager::kStartScreen},
                          Row{"cards", MenuScene::kWindowMiddle, MenuManager::kCardsShop}}) {
        SCOPED_TRACE(std::string(row.path) + " at " + std::to_string(row.window.x));
        MenuScene s;
        s.addTapArea();
        s.goTo(row.path);
        s.seconds(1.0f);
        s.soundSource->Stop();
        const std::string overlayBefore = s.overlay->currentState();
        const std::size_t screensBefore = s.events("screen").size();
        s.world.input().pointerDown(0, row.window);
        s.frames(1);
        const bool led = row.screenAfter == MenuManager::kStageSelection;
        EXPECT_EQ(s.menu->currentScreen, row.screenAfter);
        EXPECT_EQ(s.cueHeard(), led);
        EXPECT_EQ(s.events("screen").size(), screensBefore + (led ? 1 : 0));
        s.frames(1);
        EXPECT_EQ(s.overlay->currentState(), led ? "Black" : overlayBefore);
    }
}

TEST(MenuManagerTest, TheCreditsScrollWhileTheirScreenIsUpAndWaitAtTheBottomOtherwise) {
    MenuScene s;
    s.goTo("credits");
    s.frames(1);
    EXPECT_TRUE(s.credits->start_);
    s.seconds(2.0f);
    EXPECT_TRUE(s.credits->start_); // left running once the credits are in
    EXPECT_GT(s.credits->transform().localPosition().y, 0.0f);
    s.menu->ShowStartScreen();
    s.frames(1);
    EXPECT_FALSE(s.credits->start_);
    // The manager has cleared start_ by now; this frame gives the credits script its turn to see
    // that and go back to the start.
    s.frames(1);
    EXPECT_EQ(s.credits->transform().localPosition().y, 0.0f);

    s.goTo("setting");
    // Set by hand to show that the manager clears it on the setting screen, although code 4 also
    // stands for the credits.
    s.credits->start_ = true;
    s.frames(1);
    EXPECT_FALSE(s.credits->start_);

    s.menu->ShowStartScreen();
    s.goTo("stage");
    s.credits->start_ = true;
    s.frames(1);
    EXPECT_TRUE(s.credits->start_); // stage selection stops them only once it is in
    // A second exceeds the 40 frames of the fade in, after which stage selection clears the flag.
    s.seconds(1.0f);
    EXPECT_FALSE(s.credits->start_);
}

} // namespace
} // namespace sky
