#include "scenes/menu_scene.hpp"

#include "enemies/enemy_kinds.hpp"
#include "level/game_music.hpp"
#include "level/menu_sounds.hpp"
#include "menu/achievements_script.hpp"
#include "menu/ads_manager.hpp"
#include "menu/cards.hpp"
#include "menu/control_settings.hpp"
#include "menu/credit_script.hpp"
#include "menu/data_manager.hpp"
#include "menu/enemies_cards.hpp"
#include "menu/game_data.hpp"
#include "menu/level_script.hpp"
#include "menu/menu_manager.hpp"
#include "menu/modal_box.hpp"
#include "menu/setting_manager.hpp"
#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/canvas_group.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/rect_transform.hpp"
#include "platform/render_pixels.hpp"
#include "platform/sprite_library.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_settings.hpp"
#include "rules/tags.hpp"
#include "scenes/sound_clips.hpp"
#include "scenes/ui_kit.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace sky::scenes {
namespace {

using ui::Place;

constexpr const char* kMenuSheet = "sprites/menu";
constexpr int kScreensOrder = 10;
constexpr int kLoadingOrder = 30;
constexpr int kOverlayOrder = 40;
constexpr int kLevelsPerStage = 11;
constexpr int kStages = 2;
constexpr int kCardCount = 10;
// The name plate at the foot of a gallery card, in canvas points: the portrait's plate fills its
// rows 38 to 44 of 48.
constexpr float kPortraitHeight = 154.0f;
constexpr float kPlateHeight = kPortraitHeight * 6.0f / 48.0f;
constexpr float kPlateLift = kPortraitHeight * 4.0f / 48.0f;
constexpr float kRound = 84.0f; // round icon buttons
constexpr float kMargin = 40.0f;
constexpr Vec2 kTopLeft{0.0f, 0.0f};
constexpr Vec2 kTopRight{1.0f, 0.0f};
constexpr Vec2 kTop{0.5f, 0.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kBottom{0.5f, 1.0f};
constexpr Color kInk{0.96f, 0.93f, 0.85f, 1.0f};     // on dark panels
constexpr Color kSkyInk{0.13f, 0.09f, 0.24f, 1.0f};  // over the sky
constexpr Color kShade{0.07f, 0.05f, 0.14f, 0.72f};  // behind light words
constexpr Color kHighlight{1.0f, 0.82f, 0.3f, 1.0f}; // under the chosen card
// The start screen's tap area in world units around the camera: the middle of the view, clear of
// the corner buttons.
constexpr float kTapAreaWidth = 14.0f;
constexpr float kTapAreaHeight = 8.0f;

Sprite art(World& world, const std::string& frame) {
    return world.sprites().sprite(kMenuSheet, frame);
}

// A screen: a group the manager fades, hidden until the manager shows it.
CanvasGroup& screen(GameObject& canvas, const std::string& name) {
    GameObject& o = ui::group(canvas, name);
    auto& g = o.addComponent<CanvasGroup>();
    g.setAlpha(0.0f);
    return g;
}

Text& title(GameObject& parent, const std::string& name, const std::string& words) {
    Text& t = ui::label(parent, name, words, {kTop, {0.0f, 70.0f}, {900.0f, 70.0f}}, 56.0f);
    t.color = kSkyInk;
    return t;
}

// A round icon button; where it sits says what it does (back at the top left).
Button& roundButton(World& world, GameObject& parent, const std::string& name,
                    const std::string& icon, const Place& at, std::function<void()> action) {
    Button& b = ui::button(parent, name, art(world, "button_round"), at, std::move(action));
    b.hitPadding = ui::kTouchPadding;
    ui::image(b.gameObject(), name + " icon", art(world, icon), {kCentre, {}, at.size * 0.6f})
        .raycastTarget = false;
    return b;
}

Button& backButton(World& world, GameObject& parent, const std::string& name,
                   std::function<void()> action) {
    return roundButton(world, parent, name, "icon_back",
                       {kTopLeft, {kMargin, kMargin}, {kRound, kRound}, {0.0f, 0.0f}},
                       std::move(action));
}

Button& wideButton(World& world, GameObject& parent, const std::string& name,
                   const std::string& caption, const Place& at, std::function<void()> action) {
    Button& b =
        ui::textButton(parent, name, art(world, "button_big"), caption, at, std::move(action));
    b.hitPadding = ui::kTouchPadding / 2.0f;
    return b;
}

struct Sounds {
    MenuSounds* cues;
    GameObject* music;
};

Sounds addSounds(World& world) {
    GameObject& music = world.createObject("Menu music");
    music.addComponent<AudioSource>();
    music.addComponent<GameMusic>().Songs = {soundClip(world, "menu_music")};
    music.setActive(world.prefs().GetInt(progress::kMusic) != 0);
    GameObject& o = world.createObject("Menu sounds");
    o.addComponent<AudioSource>();
    auto& cues = o.addComponent<MenuSounds>();
    cues.buttonClip = soundClip(world, "button");
    cues.buyCardClip = soundClip(world, "buy_card");
    cues.refuseClip = soundClip(world, "refuse");
    return {&cues, &music};
}

// The start screen's tap area: any collider under the finger starts the way to the stages. It
// covers the middle of the view, so the buttons around the edges keep their own taps.
void addTapArea(World& world) {
    GameObject& o = world.createObject("Tap area");
    o.addComponent<BoxCollider2D>().size = {kTapAreaWidth, kTapAreaHeight};
}

void addStartScreen(World& world, MenuManager& menu, GameObject& canvas, AdsManager& ads,
                    AchievementsScript& achievements) {
    CanvasGroup& g = screen(canvas, "Start screen");
    menu.startScreenCanvas = &g;
    GameObject& o = g.gameObject();
    ui::image(o, "Title", art(world, "title"), {kTop, {0.0f, 190.0f}, {640.0f, 160.0f}});
    // The prompt is a button as well, for replays and the keyboard; a finger anywhere in the
    // middle does the same through the tap area.
    Image& prompt =
        ui::image(o, "Play", art(world, "play_prompt"), {kCentre, {0.0f, 90.0f}, {384.0f, 48.0f}});
    menu.PlayText = &prompt;
    // Shown only when the game came back here because a level could not be played.
    Text& notice = ui::label(o, "Notice", "", {kCentre, {0.0f, 170.0f}, {1000.0f, 44.0f}}, 30.0f);
    notice.color = kSkyInk;
    notice.gameObject().setActive(false);
    menu.notice = &notice;
    Button& play = prompt.gameObject().addComponent<Button>();
    play.hitPadding = ui::kTouchPadding;
    play.defaultFocus = true;
    play.onPress = [&menu] { menu.ShowStageSelection(); };
    const Vec2 size{kRound, kRound};
    // These act on the press: the same touch must not also reach the tap area behind them.
    auto onPress = [](Button& b, std::function<void()> act) {
        b.onPress = std::move(act);
        b.onClick = nullptr;
    };
    onPress(roundButton(world, o, "Cards", "icon_cards",
                        {{0.0f, 1.0f}, {kMargin, -kMargin}, size, {0.0f, 1.0f}}, nullptr),
            [&menu] { menu.ShowCardsShop(); });
    onPress(roundButton(world, o, "Enemies", "icon_enemies",
                        {{0.0f, 1.0f}, {kMargin + 120.0f, -kMargin}, size, {0.0f, 1.0f}}, nullptr),
            [&menu] { menu.ShowEnemyCards(); });
    onPress(roundButton(world, o, "Achievements", "icon_trophy",
                        {{0.0f, 1.0f}, {kMargin + 240.0f, -kMargin}, size, {0.0f, 1.0f}}, nullptr),
            [&achievements] { achievements.ShowAchievementsUI(); });
    onPress(roundButton(world, o, "Settings", "icon_settings",
                        {{1.0f, 1.0f}, {-kMargin, -kMargin}, size, {1.0f, 1.0f}}, nullptr),
            [&menu] { menu.ShowSetting(); });
    onPress(roundButton(world, o, "RewardAd", "icon_video",
                        {{1.0f, 1.0f}, {-kMargin - 120.0f, -kMargin}, size, {1.0f, 1.0f}}, nullptr),
            [&ads] { ads.rewardAdButton(); });
}

void addStageScreen(World& world, MenuManager& menu, GameObject& canvas) {
    CanvasGroup& g = screen(canvas, "Stage selection");
    menu.stageSelectionCanvas = &g;
    GameObject& o = g.gameObject();
    title(o, "Stage title", "Choose a stage");
    backButton(world, o, "StageBack", [&menu] { menu.ShowStartScreen(); });
    for (int stage = 1; stage <= kStages; ++stage) {
        const float x = (stage == 1 ? -1.0f : 1.0f) * 230.0f;
        const std::string name = "Stage" + std::to_string(stage);
        Button& b = ui::button(o, name, art(world, "stage_" + std::to_string(stage)),
                               {kCentre, {x, 10.0f}, {384.0f, 256.0f}}, nullptr);
        b.onClick = stage == 1 ? std::function<void()>([&menu] { menu.ShowLevelSelection(); })
                               : std::function<void()>([&menu] { menu.ShowLevelSelection2(); });
        ui::label(o, name + " name", "Stage " + std::to_string(stage),
                  {kCentre, {x, 170.0f}, {384.0f, 50.0f}}, 40.0f)
            .color = kSkyInk;
    }
}

// One level's button: its number as the player counts, from 1, and under it three flame and three
// chest slots, filled up to the best of a won attempt.
// It shows locked until the saved progress is read at the menu's start.
GameObject& levelButton(World& world, MenuManager& menu, GameObject& parent, int level, Vec2 at) {
    const std::string name = "Level" + std::to_string(level);
    constexpr float kSize = 112.0f;
    Button& b = ui::button(parent, name, art(world, "level_locked"), {kCentre, at, {kSize, kSize}},
                           [&menu, level] { menu.Play(level); });
    b.hitPadding = ui::kTouchPadding / 2.0f;
    GameObject& o = b.gameObject();
    auto& script = o.addComponent<LevelScript>();
    script.text = &ui::label(o, name + " number", levelLabel(level),
                             {kCentre, {0.0f, -4.0f}, {kSize, 56.0f}}, 44.0f);
    script.text->gameObject().setActive(false);
    // The slots hang under the button, flames then chests, and leave its taps to it; big enough
    // that an empty one reads apart from a filled one on a phone.
    constexpr float kIcon = 40.0f;
    const auto icon = [&](const std::string& kind, int i, float y) {
        Image& picture = ui::image(
            o, name + " " + kind + " " + std::to_string(i + 1), art(world, kind + "_icon"),
            {kBottom, {(static_cast<float>(i) - 1.0f) * kIcon, y}, {kIcon, kIcon}, {0.5f, 0.0f}});
        picture.raycastTarget = false;
        return &picture.gameObject();
    };
    // A dark plate behind both rows, so a dim slot reads as empty over the sky and the trees.
    constexpr float kPlatePadding = 4.0f;
    Image& plate =
        ui::image(o, name + " slots", {},
                  {kBottom,
                   {0.0f, 6.0f - kPlatePadding},
                   {3.0f * kIcon + 2.0f * kPlatePadding, 2.0f * kIcon + 2.0f * kPlatePadding},
                   {0.5f, 0.0f}});
    plate.color = kShade;
    plate.raycastTarget = false;
    script.slotPlate = &plate.gameObject();
    for (int i = 0; i < 3; ++i) {
        script.flameList.push_back(icon("flame", i, 6.0f));
        script.chestList.push_back(icon("chest", i, 6.0f + kIcon));
    }
    return o;
}

std::vector<GameObject*> addLevelScreens(World& world, MenuManager& menu, GameObject& canvas) {
    std::vector<GameObject*> buttons;
    for (int stage = 0; stage < kStages; ++stage) {
        const std::string suffix = stage == 0 ? "" : " 2";
        CanvasGroup& g = screen(canvas, "Level selection" + suffix);
        (stage == 0 ? menu.levelSelectionCanvas : menu.levelSelectionCanvas2) = &g;
        GameObject& o = g.gameObject();
        title(o, "Levels title" + suffix, "Stage " + std::to_string(stage + 1));
        backButton(world, o, stage == 0 ? "LevelBack" : "Level2Back",
                   [&menu] { menu.ShowStageSelection(); });
        for (int k = 0; k < kLevelsPerStage; ++k) {
            // Six on the first row and five under them.
            const int row = k < 6 ? 0 : 1;
            const float column =
                row == 0 ? static_cast<float>(k) - 2.5f : static_cast<float>(k - 6) - 2.0f;
            buttons.push_back(&levelButton(world, menu, o, stage * kLevelsPerStage + k,
                                           {column * 170.0f, row == 0 ? -90.0f : 120.0f}));
        }
    }
    return buttons;
}

Cards& addCardShop(World& world, MenuManager& menu, GameObject& canvas, GameObject& keeper,
                   MenuSounds& cues) {
    CanvasGroup& g = screen(canvas, "Card shop");
    menu.cardsShopCanvas = &g;
    GameObject& o = g.gameObject();
    title(o, "Shop title", "Card shop");
    backButton(world, o, "CardsBack", [&menu] { menu.ShowStartScreen(); });
    ui::image(o, "Shop coin", art(world, "coin_small"),
              {kTopRight, {-kMargin - 150.0f, kMargin + 10.0f}, {40.0f, 40.0f}, {1.0f, 0.0f}});
    Text& coins =
        ui::label(o, "Shop coins", "0",
                  {kTopRight, {-kMargin, kMargin + 4.0f}, {140.0f, 52.0f}, {1.0f, 0.0f}}, 40.0f);
    coins.align = TextDraw::Align::Left;
    coins.color = kSkyInk;
    menu.coinText = &coins;

    auto& shop = keeper.addComponent<Cards>();
    shop.coinText = &coins;
    shop.sound = &cues;
    constexpr Vec2 kCard{120.0f, 168.0f};
    // Made before the cards, so it frames the chosen one from beneath.
    constexpr float kHighlightBorder = 10.0f;
    Image& highlight = ui::image(o, "Card highlight", {},
                                 {kCentre, {}, kCard + Vec2{2.0f, 2.0f} * kHighlightBorder});
    highlight.color = kHighlight;
    highlight.raycastTarget = false;
    shop.highlight = &highlight.gameObject();
    for (int n = 1; n <= kCardCount; ++n) {
        const int row = (n - 1) / 5;
        const float column = static_cast<float>((n - 1) % 5) - 2.0f;
        Button& card =
            ui::button(o, "Card" + std::to_string(n), art(world, "card_back"),
                       {kCentre, {-180.0f + column * 140.0f, -95.0f + row * 190.0f}, kCard},
                       [&shop, n] { shop.selectCard(n); });
        // Backs face the player turned away; a bought card turns round to show its front.
        card.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        shop.cards.push_back(&card.gameObject());
        shop.cardSprites.push_back(art(world, "card_" + std::to_string(n)));
    }
    GameObject& board = ui::image(o, "Buy board", art(world, "buy_board"),
                                  {kCentre, {430.0f, 0.0f}, {288.0f, 160.0f}})
                            .gameObject();
    shop.priceText = &ui::label(board, "Price", std::to_string(Cards::kCardPrice),
                                {kCentre, {0.0f, -30.0f}, {260.0f, 50.0f}}, 40.0f);
    shop.priceText->color = kInk;
    wideButton(world, board, "Buy", "Buy", {kCentre, {0.0f, 40.0f}, {200.0f, 56.0f}},
               [&shop] { shop.BuyCard(); });
    shop.buyBoard = &board;
    shop.cardText =
        &ui::label(o, "Card description", "", {kBottom, {0.0f, -60.0f}, {1000.0f, 64.0f}}, 40.0f);
    shop.cardText->color = kInk;
    // A shade behind the words, shown and hidden with them.
    shop.cardText->gameObject().addComponent<Image>().color = kShade;
    return shop;
}

void addEnemyCards(World& world, MenuManager& menu, GameObject& canvas) {
    CanvasGroup& g = screen(canvas, "Enemy cards");
    menu.enemyCardsCanvas = &g;
    GameObject& o = g.gameObject();
    title(o, "Enemies title", "Enemies met");
    backButton(world, o, "EnemiesBack", [&menu] { menu.ShowStartScreen(); });
    auto& gallery = o.addComponent<EnemiesCards>();
    for (int kind = 0; kind < static_cast<int>(kEnemyKinds.size()); ++kind) {
        const int row = kind / 5;
        const float column = static_cast<float>(kind % 5) - 2.0f;
        const std::string name = "Enemy " + std::to_string(kind);
        Image& card = ui::image(
            o, name, art(world, "portrait_" + std::to_string(kind)),
            {kCentre, {column * 170.0f, -90.0f + row * 200.0f}, {128.0f, kPortraitHeight}});
        gallery.enemyCards.push_back(&card);
        // The kind's name on the plate at the card's foot, locked or not.
        ui::label(card.gameObject(), name + " name", std::string(kEnemyKinds[kind]),
                  {kBottom, {0.0f, -kPlateLift}, {128.0f, kPlateHeight}, {0.5f, 1.0f}},
                  kPlateHeight)
            .color = kInk;
    }
}

void addSettings(World& world, MenuManager& menu, GameObject& canvas, const Sounds& sounds,
                 GameData& data, AdsManager& ads) {
    CanvasGroup& g = screen(canvas, "Settings");
    menu.settingCanvas = &g;
    GameObject& o = g.gameObject();
    title(o, "Settings title", "Settings");
    backButton(world, o, "SettingsBack", [&menu] { menu.ShowStartScreen(); });
    auto& settings = o.addComponent<SettingManager>();
    settings.Music = sounds.music;
    settings.sound = sounds.cues;
    // The switches on the left, the controls on the right, row by row.
    constexpr float kRowPitch = 74.0f;
    constexpr float kFirstRow = -222.0f;
    const auto row = [](int n) { return kFirstRow + static_cast<float>(n) * kRowPitch; };
    const Vec2 wide{420.0f, 60.0f};
    constexpr float kSwitchesX = -300.0f;
    const auto switchButton = [&](const std::string& name, const std::string& caption, int n,
                                  std::function<void()> action) -> Button& {
        return wideButton(world, o, name, caption, {kCentre, {kSwitchesX, row(n)}, wide},
                          std::move(action));
    };
    const auto captionOf = [](Button& b) { return b.gameObject().getComponentInChildren<Text>(); };
    settings.musicText =
        captionOf(switchButton("MusicToggle", "", 0, [&settings] { settings.MusicManager(); }));
    settings.soundText =
        captionOf(switchButton("SoundToggle", "", 1, [&settings] { settings.SoundManager(); }));
    settings.shakeText =
        captionOf(switchButton("ShakeToggle", "", 2, [&settings] { settings.ShakeManager(); }));
    settings.flashText =
        captionOf(switchButton("FlashToggle", "", 3, [&settings] { settings.FlashManager(); }));
    // The banner is the one advert a player may ask for; this shows or hides it.
    auto bannerShown = std::make_shared<bool>(false);
    switchButton("BannerToggle", "Banner", 4, [&ads, bannerShown, cues = sounds.cues] {
        cues->button();
        *bannerShown = !*bannerShown;
        *bannerShown ? ads.ShowBanner() : ads.HideBanner();
    });
    switchButton("Reset", "Reset progress", 5, [&data] { data.ShowQuestionBox(); });
    switchButton("CreditsButton", "Credits", 6, [&menu] { menu.ShowCredits(); });

    auto& controls = o.addComponent<ControlSettings>();
    controls.screen = &g;
    controls.sound = sounds.cues;
    const Vec2 control{560.0f, 60.0f};
    constexpr float kControlsX = 290.0f;
    for (std::size_t i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        // "Run left" is the row "BindRunLeft": button names are single words.
        std::string name;
        bool wordStart = true;
        for (const char c : progress::actionLabel(action)) {
            if (c != ' ') {
                name +=
                    wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            }
            wordStart = c == ' ';
        }
        Button& b = wideButton(world, o, "Bind" + name, "",
                               {kCentre, {kControlsX, row(static_cast<int>(i))}, control},
                               [&controls, action] { controls.Listen(action); });
        controls.rowTexts[i] = captionOf(b);
    }
    wideButton(world, o, "ResetControls", "Reset controls",
               {kCentre, {kControlsX, row(static_cast<int>(kActionCount))}, control},
               [&controls] { controls.ResetControls(); });

    // The question dims the settings behind it and keeps their buttons from the pointer.
    Image& dimmer = ui::fill(o, "Question box", kShade);
    dimmer.gameObject().addComponent<ModalBox>().screen = &g;
    GameObject& box = ui::image(dimmer.gameObject(), "Question panel", art(world, "question_box"),
                                {kCentre, {}, {600.0f, 300.0f}})
                          .gameObject();
    ui::label(box, "Question", "Reset all progress?", {kCentre, {0.0f, -60.0f}, {560.0f, 60.0f}},
              40.0f)
        .color = kInk;
    wideButton(world, box, "ResetYes", "Yes", {kCentre, {-130.0f, 60.0f}, {200.0f, 64.0f}},
               [&data] { data.ResetData(); });
    // The keys land on No first: a stray Enter must not wipe the progress.
    wideButton(world, box, "ResetNo", "No", {kCentre, {130.0f, 60.0f}, {200.0f, 64.0f}}, [&data] {
        data.HideQuestionBox();
    }).defaultFocus = true;
    data.QuestionBox = &dimmer.gameObject();
}

constexpr std::array kCredits{"Skyvale",
                              "",
                              "Design, code, art and sound",
                              "the Skyvale team",
                              "",
                              "Built with",
                              "SDL2, SDL_mixer, SDL_image, SDL_ttf",
                              "Box2D",
                              "SQLite",
                              "nlohmann/json and CLI11",
                              "",
                              "Font",
                              "DotGothic16 by the DotGothic16 Project Authors",
                              "",
                              "Thank you for playing!"};

// The roll starts just under the screen and climbs until the credits start over; by then its
// last line must have left the top.
constexpr float kCreditsLine = 38.0f;
static_assert(kCreditsLine * static_cast<float>(kCredits.size()) <
                  CreditScript::kTopHeight - kCanvasReferenceHeight,
              "the credits roll is longer than its climb past the screen");

void addCredits(World& world, MenuManager& menu, GameObject& canvas) {
    CanvasGroup& g = screen(canvas, "Credits");
    menu.creditsCanvas = &g;
    GameObject& o = g.gameObject();
    ui::fill(o, "Credits shade", kShade).raycastTarget = false;
    backButton(world, o, "CreditsBack", [&menu] { menu.ShowStartScreen(); });
    GameObject& roll = ui::group(o, "Credits roll");
    // Under the screen's bottom, not the safe area's.
    const float belowSafeArea = world.viewport().safeInsets().bottom;
    RectTransform::place(*roll.getComponent<RectTransform>(), kBottom, {0.0f, belowSafeArea},
                         {900.0f, kCreditsLine * static_cast<float>(kCredits.size())},
                         {0.5f, 0.0f});
    for (std::size_t i = 0; i < kCredits.size(); ++i) {
        Text& line = ui::label(roll, "Credits line " + std::to_string(i + 1), kCredits[i],
                               {kTop,
                                {0.0f, kCreditsLine * static_cast<float>(i)},
                                {900.0f, kCreditsLine},
                                {0.5f, 0.0f}},
                               i == 0 ? 46.0f : 30.0f);
        line.color = kInk;
    }
    roll.addComponent<CreditScript>();
    menu.creditScroller = &roll;
    // Over the roll when the last level has just been won.
    Text& done =
        ui::label(o, "Game done", "", {kTop, {0.0f, 40.0f}, {1000.0f, 56.0f}, {0.5f, 0.0f}}, 40.0f);
    done.color = kInk;
    done.gameObject().setActive(false);
    menu.gameDone = &done;
}

// The first stage's hills behind every screen, the far layer first, wide enough for any window:
// a wider window than the picture shows it larger, cropped at the top.
void addBackdrop(World& world, GameObject& canvas) {
    const Vec2 canvasSize = world.viewport().canvasSize();
    for (const char* layer : {"far", "mid", "near"}) {
        const Sprite picture = world.sprites().sprite("sprites/background_stage1", layer);
        const Vec2 size = picture.worldSize();
        const float width = std::max(canvasSize.y * size.x / size.y, canvasSize.x);
        ui::image(canvas, std::string("Backdrop ") + layer, picture,
                  {kBottom, {}, {width, width * size.y / size.x}, {0.5f, 1.0f}})
            .raycastTarget = false;
    }
}

GameObject& addLoadingScreen(World& world) {
    GameObject& canvas = ui::canvas(world, "Loading canvas", kLoadingOrder);
    Image& dark = ui::fill(canvas, "Loading screen", Color::black());
    ui::image(dark.gameObject(), "Loading words", art(world, "loading"),
              {kCentre, {}, {320.0f, 48.0f}});
    dark.gameObject().setActive(false);
    return dark.gameObject();
}

GameObject& addOverlay(World& world) {
    GameObject& canvas = ui::canvas(world, "Overlay canvas", kOverlayOrder);
    Image& black = ui::fill(canvas, "Black overlay", Color::black(0.0f));
    black.raycastTarget = false;
    black.gameObject().addComponent<Animator>().controller =
        AnimatorController::load("animators/menu_fader.json", world.sprites());
    return black.gameObject();
}

} // namespace

void buildMenuScene(World& world) {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.addComponent<Camera>().backgroundColor = {0.16f, 0.2f, 0.4f, 1.0f};
    addTapArea(world);
    const Sounds sounds = addSounds(world);
    auto& ads = world.createObject("Ads").addComponent<AdsManager>();
    // The script outlives the menu: one kept from an earlier visit goes on, so coming back from a
    // level does not add another that checks and signs in again.
    auto* kept = world.findComponentWithTag<AchievementsScript>(tags::kGameServices);
    if (!kept) {
        GameObject& services = world.createObject(tags::kGameServices);
        services.setTag(tags::kGameServices);
        kept = &services.addComponent<AchievementsScript>();
    }
    AchievementsScript& achievements = *kept;

    GameObject& managers = world.createObject("Menu manager");
    auto& menu = managers.addComponent<MenuManager>();
    // The keyboard and the gamepad move between the buttons; Escape or B goes back.
    world.ui().setKeyboardFocus(true);
    world.ui().setBackAction([&menu] { menu.back(); });
    menu.sound = sounds.cues;
    menu.blackScreen = &addOverlay(world);
    menu.loadingScreen = &addLoadingScreen(world);

    GameObject& canvas = ui::canvas(world, "Menu canvas", kScreensOrder);
    addBackdrop(world, canvas);
    GameObject& safe = ui::safeArea(world, canvas);
    addStartScreen(world, menu, safe, ads, achievements);
    menu.startScreenCanvas->gameObject().setActive(true);
    addStageScreen(world, menu, safe);
    const std::vector<GameObject*> levelButtons = addLevelScreens(world, menu, safe);

    // The reset reaches the level buttons and the cards through the object they share.
    GameObject& progressKeeper = world.createObject("Progress");
    auto& levels = progressKeeper.addComponent<DataManager>();
    levels.levels = levelButtons;
    levels.openSprite = art(world, "level_button");
    levels.lockedSprite = art(world, "level_locked");
    Cards& shop = addCardShop(world, menu, safe, progressKeeper, *sounds.cues);
    ads.coinText = shop.coinText;
    auto& data = progressKeeper.addComponent<GameData>();
    data.sound = sounds.cues;
    addEnemyCards(world, menu, safe);
    addSettings(world, menu, safe, sounds, data, ads);
    addCredits(world, menu, safe);
    for (CanvasGroup* g :
         {menu.stageSelectionCanvas, menu.levelSelectionCanvas, menu.levelSelectionCanvas2,
          menu.cardsShopCanvas, menu.settingCanvas, menu.creditsCanvas, menu.enemyCardsCanvas}) {
        g->gameObject().setActive(false);
    }
}

} // namespace sky::scenes
