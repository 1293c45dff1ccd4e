#include "enemies/enemy_kinds.hpp"
#include "level/menu_sounds.hpp"
#include "menu/cards.hpp"
#include "menu/enemies_cards.hpp"
#include "menu/level_script.hpp"
#include "platform/audio_source.hpp"
#include "platform/button.hpp"
#include "platform/canvas_group.hpp"
#include "platform/image.hpp"
#include "platform/render_pixels.hpp"
#include "platform/text.hpp"
#include "progress/progress_keys.hpp"
#include "support/built_menu.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::BuiltMenu;

bool under(const GameObject& object, const GameObject& group) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &group) {
            return true;
        }
    }
    return false;
}

// While the reset question is up, a tap anywhere else on the settings does nothing.
TEST(MenuSceneTest, TheResetQuestionTakesEveryTapUntilItIsAnswered) {
    struct Place {
        const char* what;
        Vec2 at;
    };
    BuiltMenu menu;
    menu.open();
    menu.follow({"Settings", "Reset"});
    ASSERT_TRUE(menu.object("Question box").activeInHierarchy());
    std::vector<Place> places{{"the bottom left of the dimmer", {60.0f, 660.0f}}};
    for (const char* name : {"Question", "Question panel", "MusicToggle", "SoundToggle",
                             "BannerToggle", "Reset", "CreditsButton", "SettingsBack"}) {
        places.push_back({name, menu.placeOf(name)});
    }
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        const std::size_t from = menu.eventCount();
        menu.tapAt(p.at);
        menu.playSeconds(BuiltMenu::kOutcomeSeconds);
        EXPECT_EQ(menu.outcomesSince(from), std::vector<json>{})
            << BuiltMenu::lines(menu.outcomesSince(from));
        EXPECT_EQ(menu.prefs.GetInt(progress::kMusic), 1);
        EXPECT_EQ(menu.prefs.GetInt(progress::kSound), 1);
        EXPECT_TRUE(menu.object("Question box").activeInHierarchy());
    }
}

// Going back from the settings withdraws the question, whenever the player comes back.
TEST(MenuSceneTest, LeavingTheSettingsWithdrawsTheQuestion) {
    for (const float awaySeconds : {0.45f, 1.5f}) {
        SCOPED_TRACE(awaySeconds < 1.0f ? "back at once" : "back later");
        BuiltMenu menu;
        menu.prefs.SetInt(progress::kCoins, 500);
        menu.open();
        menu.follow({"Settings", "Reset"});
        menu.press("escape");
        menu.playSeconds(awaySeconds);
        menu.follow({"Settings"});
        EXPECT_FALSE(menu.object("Question box").activeInHierarchy());
        const std::size_t from = menu.eventCount();
        menu.tap("ResetYes");
        menu.playSeconds(BuiltMenu::kOutcomeSeconds);
        EXPECT_TRUE(menu.eventsSince(from, {"reset"}).empty()) << "a withdrawn Yes resets nothing";
        EXPECT_EQ(menu.prefs.GetInt(progress::kCoins), 500);
    }
}

// Stage selection keeps the start screen faded out under it: its corner video button is there
// but not seen, and a tap on the empty corner plays no video and pays nothing.
TEST(MenuSceneTest, AnEmptyCornerOfStageSelectionPaysNoReward) {
    BuiltMenu menu;
    menu.open();
    menu.follow({"Play"});
    const std::size_t from = menu.eventCount();
    menu.tap("RewardAd");
    menu.playSeconds(LocalAdsProvider::kDefaultLoadSeconds +
                     LocalAdsProvider::kDefaultRewardedSeconds + 1.0f);
    EXPECT_EQ(menu.outcomesSince(from), std::vector<json>{})
        << BuiltMenu::lines(menu.outcomesSince(from));
    EXPECT_EQ(menu.prefs.GetInt(progress::kCoins), 0);
}

// On every screen a pointer and a replay's tap by name reach that screen's buttons and no other,
// wherever the other screens' buttons are drawn, faded out or not.
TEST(MenuSceneTest, OnlyTheButtonsOfTheScreenShownTakeTaps) {
    struct Shown {
        std::vector<std::string_view> path;
        const char* group;
    };
    const Shown screens[] = {
        {{}, "Start screen"},
        {{"Play"}, "Stage selection"},
        {{"Play", "Stage1"}, "Level selection"},
        {{"Play", "Stage2"}, "Level selection 2"},
        {{"Cards"}, "Card shop"},
        {{"Enemies"}, "Enemy cards"},
        {{"Settings"}, "Settings"},
        {{"Settings", "CreditsButton"}, "Credits"},
    };
    for (const Shown& s : screens) {
        SCOPED_TRACE(s.group);
        BuiltMenu menu;
        menu.open();
        menu.playSeconds(BuiltMenu::kSettleSeconds);
        menu.follow(s.path);
        // By its panel group: the start screen's button to the settings bears the same name.
        const GameObject* shown = nullptr;
        for (const CanvasGroup* g : menu.world.componentsOf<CanvasGroup>(true)) {
            if (g->gameObject().name() == s.group) {
                shown = &g->gameObject();
            }
        }
        ASSERT_NE(shown, nullptr);
        for (const Button* b : menu.world.componentsOf<Button>(true)) {
            const std::string& name = b->gameObject().name();
            SCOPED_TRACE(name);
            const bool own = under(b->gameObject(), *shown) && b->gameObject().activeInHierarchy();
            const Button* reached = menu.world.ui().buttonAt(menu.placeOf(name));
            EXPECT_TRUE(reached == nullptr || under(reached->gameObject(), *shown))
                << reached->gameObject().name();
            EXPECT_EQ(menu.world.ui().button(name) == b, own);
        }
    }
}

bool sameFrame(const Sprite& a, const Sprite& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// A level button shows the padlock exactly when the level will not start, also when the store
// had level 0 closed before the menu opened it.
TEST(MenuSceneTest, ALevelLooksLockedExactlyWhenItWillNotStart) {
    struct Case {
        int level;
        int key;
        bool opens;
    };
    for (const Case c : {Case{0, 0, true}, Case{0, 1, true}, Case{3, 0, false}, Case{3, 1, true},
                         Case{3, 2, false}, Case{14, 1, true}, Case{14, 0, false}}) {
        const std::string name = "Level" + std::to_string(c.level);
        SCOPED_TRACE(name + " with key " + std::to_string(c.key));
        BuiltMenu menu;
        menu.prefs.SetInt(progress::levelUnlockKey(c.level), c.key);
        menu.open();
        menu.playSeconds(BuiltMenu::kSettleSeconds);
        menu.follow({"Play", c.level < 11 ? "Stage1" : "Stage2"});
        const Sprite look = menu.object(name).getComponent<Image>()->sprite;
        const Sprite open = menu.sprites.sprite("sprites/menu", "level_button");
        const Sprite locked = menu.sprites.sprite("sprites/menu", "level_locked");
        EXPECT_TRUE(sameFrame(look, c.opens ? open : locked));
        EXPECT_EQ(menu.object(name + " number").activeInHierarchy(), c.opens);

        const std::size_t from = menu.eventCount();
        menu.tap(name);
        EXPECT_EQ(menu.eventsSince(from, {"level_started"}).size(), c.opens ? 1u : 0u);
    }
}

// Frame by frame, on a desktop window and on a phone with its safe margins: the credits roll
// starts under the screen and starts over only once its last line has left the top.
TEST(MenuSceneTest, TheCreditsStartOverOnlyOnceTheirLastLineHasLeft) {
    constexpr float kRollSeconds = 12.0f; // a little over one full roll
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch screen" : "desktop");
        BuiltMenu menu(touch);
        menu.open();
        menu.follow({"Settings"});
        const auto lineRect = [&menu](const std::string& n) {
            return menu.object("Credits line " + n).getComponent<RectTransform>()->rect();
        };
        const std::string last =
            std::to_string(menu.object("Credits roll").transform().children().size());
        EXPECT_GE(lineRect("1").y, kCanvasReferenceHeight) << "it waits under the screen";
        menu.tap("CreditsButton");
        int restarts = 0;
        float climbed = menu.object("Credits roll").transform().localPosition().y;
        Rect lastLine = lineRect(last);
        for (int frame = 0; frame < static_cast<int>(kRollSeconds * 60.0f); ++frame) {
            menu.play(1);
            const float now = menu.object("Credits roll").transform().localPosition().y;
            if (now < climbed) {
                ++restarts;
                SCOPED_TRACE("frame " + std::to_string(frame));
                EXPECT_LE(lastLine.y + lastLine.h, 0.0f) << "the last line is still on screen";
                EXPECT_GE(lineRect("1").y, kCanvasReferenceHeight);
            }
            climbed = now;
            lastLine = lineRect(last);
        }
        EXPECT_EQ(restarts, 1);
    }
}

// The dark bar behind a card's description is there only with words on it.
TEST(MenuSceneTest, TheCardDescriptionBarShowsOnlyWithWords) {
    const std::vector<std::vector<std::string_view>> selections{
        {"Card1", "Card7"}, {"Card1", "Card3"}, {"Card2", "Card10"}, {"Card7", "Card1"}};
    for (const auto& taps : selections) {
        SCOPED_TRACE(std::string(taps.front()) + " then " + std::string(taps.back()));
        BuiltMenu menu;
        menu.prefs.SetInt(progress::cardKey(1), 1);
        menu.prefs.SetInt(progress::cardKey(2), 1);
        menu.open();
        menu.follow({"Cards"});
        for (std::string_view card : taps) {
            menu.tap(card);
            const GameObject& bar = menu.object("Card description");
            EXPECT_EQ(bar.activeInHierarchy(), !bar.getComponent<Text>()->text.empty()) << card;
        }
    }
}

// The shop sells a card for the price it shows, 1000 coins: that many buy it.
TEST(MenuSceneTest, ACardSellsForThePriceTheShopShows) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{1001, true}}) {
        SCOPED_TRACE(c.coins);
        BuiltMenu menu;
        menu.prefs.SetInt(progress::kCoins, c.coins);
        menu.open();
        menu.follow({"Cards", "Card3"});
        const std::string price = menu.object("Price").getComponent<Text>()->text;
        EXPECT_EQ(price, "1000");
        menu.tap("Buy");
        EXPECT_EQ(menu.prefs.GetInt(progress::cardKey(3)), c.bought ? 1 : 0);
        EXPECT_EQ(menu.prefs.GetInt(progress::kCoins),
                  c.bought ? c.coins - std::stoi(price) : c.coins);
        EXPECT_EQ(menu.object("Shop coins").getComponent<Text>()->text,
                  std::to_string(menu.prefs.GetInt(progress::kCoins)));
    }
}

// Players count levels from 1; under an open level's button its three flame and three chest slots
// show its best results from the store, the filled ones bright and the empty ones dim.
TEST(MenuSceneTest, LevelButtonsCountFromOneAndFillTheirSlotsFromTheStore) {
    struct Case {
        int level;
        std::string label;
        bool open;
        int flames;
        int chests;
    };
    const Case cases[] = {{0, "1", true, 0, 0},
                          {1, "2", true, 1, 2},
                          {2, "3", true, 3, 0},
                          {10, "11", false, 0, 0},
                          {11, "12", false, 0, 0}};
    BuiltMenu menu;
    for (const Case& c : cases) {
        menu.prefs.SetInt(progress::levelUnlockKey(c.level), c.open ? 1 : 0);
        menu.prefs.SetInt(progress::levelFlamesKey(c.level), c.flames);
        menu.prefs.SetInt(progress::levelChestsKey(c.level), c.chests);
    }
    menu.open();
    menu.playSeconds(BuiltMenu::kSettleSeconds);
    menu.follow({"Play", "Stage1"});
    for (const Case& c : cases) {
        const std::string name = "Level" + std::to_string(c.level);
        SCOPED_TRACE(name);
        EXPECT_EQ(menu.object(name + " number").getComponent<Text>()->text, c.label);
        EXPECT_EQ(menu.object(name + " slots").activeSelf(), c.open);
        for (const auto& [kind, filled] :
             {std::pair{"flame", c.flames}, std::pair{"chest", c.chests}}) {
            for (int i = 1; i <= 3; ++i) {
                const GameObject& slot = menu.object(name + " " + kind + " " + std::to_string(i));
                SCOPED_TRACE(slot.name());
                EXPECT_EQ(slot.activeSelf(), c.open);
                const Color colour = slot.getComponent<Image>()->color;
                if (c.open) {
                    EXPECT_EQ(colour, i <= filled ? Color::white() : LevelScript::kEmptySlot);
                }
            }
        }
    }
}

// The chosen card stands on the highlight; a Buy the coins do not cover is refused with the
// refusal cue, an event and the price in the refusal colour, and takes nothing.
TEST(MenuSceneTest, TheChosenCardIsHighlightedAndATooDearPurchaseIsRefused) {
    BuiltMenu menu;
    menu.prefs.SetInt(progress::kCoins, 10);
    menu.open();
    menu.follow({"Cards"});
    const GameObject& highlight = menu.object("Card highlight");
    EXPECT_FALSE(highlight.activeInHierarchy()) << "no card is chosen yet";
    for (const char* card : {"Card3", "Card8", "Card1"}) {
        SCOPED_TRACE(card);
        menu.tap(card);
        EXPECT_TRUE(highlight.activeInHierarchy());
        EXPECT_EQ(menu.placeOf("Card highlight"), menu.placeOf(card));
        const Rect under = highlight.getComponent<RectTransform>()->rect();
        const Rect over = menu.object(card).getComponent<RectTransform>()->rect();
        EXPECT_GT(under.w, over.w) << "it shows round the card";
    }
    const std::size_t from = menu.eventCount();
    menu.tap("Buy");
    const std::vector<json> refused = menu.eventsSince(from, {"card_refused"});
    ASSERT_EQ(refused.size(), 1u) << BuiltMenu::lines(menu.eventsSince(from, {}));
    EXPECT_EQ(refused[0]["card"], 1);
    EXPECT_EQ(menu.object("Price").getComponent<Text>()->color, Cards::kRefusalColour);
    const GameObject& cues = menu.object("Menu sounds");
    const AudioSource& source = *cues.getComponent<AudioSource>();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NE(cues.getComponent<MenuSounds>()->refuseClip, ClipId{});
    EXPECT_EQ(source.clip, cues.getComponent<MenuSounds>()->refuseClip);
    EXPECT_EQ(menu.prefs.GetInt(progress::kCoins), 10);
    EXPECT_EQ(menu.prefs.GetInt(progress::cardKey(1)), 0);
}

// Every gallery card has its own kind's name on its plate, and a kind not yet beaten shows its
// own portrait darkened, not a picture shared by all.
TEST(MenuSceneTest, EachGalleryCardNamesItsKindAndALockedOneShowsItsOwnShapeDark) {
    const std::array<std::string, 10> names{"Slime",        "Goblin",     "Knight", "Frog",
                                            "SpearGuard",   "Crawler",    "Bat",    "Bee",
                                            "HornedGoblin", "PurpleSlime"};
    BuiltMenu menu;
    menu.prefs.SetInt(progress::enemyKey(3), 1);
    menu.prefs.SetInt(progress::enemyKey(8), 1);
    menu.open();
    menu.follow({"Enemies"});
    for (std::size_t kind = 0; kind < names.size(); ++kind) {
        const std::string card = "Enemy " + std::to_string(kind);
        SCOPED_TRACE(card);
        EXPECT_EQ(menu.object(card + " name").getComponent<Text>()->text, names[kind]);
        const Rect plate = menu.object(card + " name").getComponent<RectTransform>()->rect();
        const Rect picture = menu.object(card).getComponent<RectTransform>()->rect();
        EXPECT_GE(plate.x, picture.x);
        EXPECT_LE(plate.x + plate.w, picture.x + picture.w);
        EXPECT_GT(plate.y, picture.y + picture.h / 2.0f) << "on the plate at the card's foot";
        EXPECT_LE(plate.y + plate.h, picture.y + picture.h);
        const Image& image = *menu.object(card).getComponent<Image>();
        EXPECT_TRUE(sameFrame(
            image.sprite, menu.sprites.sprite("sprites/menu", "portrait_" + std::to_string(kind))));
        const bool beaten = kind == 3 || kind == 8;
        EXPECT_EQ(image.color, beaten ? Color::white() : EnemiesCards::kLockedTint);
    }
}

} // namespace
} // namespace sky
