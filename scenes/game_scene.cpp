/*
 * Assembles a level scene around the level itself: camera, two background sets, sounds, the player
 * with its contact hit box, the game manager, and the HUD, pause, win and fader canvases.
 * buildGameScene calls the helpers in turn and joins their results by pointer, which is why many
 * of them return an object or a list of images. The player and the manager must exist before the
 * HUD, because the HUD's buttons call into both and its hearts, potions and coin labels are stored
 * in the player's components. The manager then receives the canvases, the slot images, the music
 * and the level templates.
 */
#include "scenes/game_scene.hpp"

#include "level/background_loader.hpp"
#include "level/camera_script.hpp"
#include "level/camera_shake.hpp"
#include "level/game_keys.hpp"
#include "level/game_manager.hpp"
#include "level/game_music.hpp"
#include "level/parallax_effect.hpp"
#include "level/potion_script.hpp"
#include "level/potion_sounds.hpp"
#include "level/sign_board.hpp"
#include "level/sound_manager.hpp"
#include "level/world_sounds.hpp"
#include "menu/ads_manager.hpp"
#include "platform/animator.hpp"
#include "platform/animator_controller.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/button.hpp"
#include "platform/camera.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "player/auto_player.hpp"
#include "player/cards_reader.hpp"
#include "player/next_level_presser.hpp"
#include "player/player_coin.hpp"
#include "player/player_follower.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "player/player_potion.hpp"
#include "player/player_trace.hpp"
#include "player/touch_hands.hpp"
#include "rules/game_codes.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"
#include "rules/touch_buttons.hpp"
#include "scenes/level_catalogue.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/sound_clips.hpp"
#include "scenes/ui_kit.hpp"

#include <array>

namespace sky::scenes {
namespace {

using ui::Place;

constexpr const char* kHud = "sprites/hud";
// Sets the length of the flame and chest rows, on the HUD and on the win screen alike, and also
// the player's starting potion total. Changing it moves all of these together, while the first
// positions of the centred rows are written out by hand and would need new numbers.
constexpr int kSlots = 3;
// Hearts and potions have a fourth slot, shown only with the card that adds it.
constexpr int kStockSlots = 4;

// Draw order of the world, back to front.
constexpr int kFarLayerOrder = -30;
constexpr int kMidLayerOrder = -20;
constexpr int kNearLayerOrder = -10;
constexpr int kPlayerOrder = 10;

// Width and height in world units. The solid box and the follower's trigger are both derived from
// it, so they stay in step when it changes.
constexpr Vec2 kPlayerBox{0.6f, 1.35f};
// Lifts the box off the object's origin at the feet. The centre lies at 1.35 / 2 + 0.025 = 0.7, so
// the box reaches from 0.025 to 1.375 above the feet.
constexpr float kPlayerBoxLift = 0.025f;
// Added once to the width and once to the height, so the hit box stands out by half of it, 0.05,
// on each side.
constexpr float kFollowerMargin = 0.1f;

// Canvases, bottom to top.
constexpr int kHudOrder = 10;
// The coin counter's shadow repeats this red, green and blue with an alpha of 0.85, so a change of
// hue has to be made in both places.
constexpr Color kCoinPlate{0.12f, 0.1f, 0.22f, 0.7f};
// Between the HUD and the pause screen: the black picture covers the world and the HUD, yet the
// pause and win canvases still draw over it.
constexpr int kFaderOrder = 20;
constexpr int kPauseOrder = 30;
constexpr int kWinOrder = 40;

Sprite hud(World& world, const std::string& frame) {
    return world.sprites().sprite(kHud, frame);
}

// Creates a tagged object with an AudioSource and one Cue component, and returns the Cue so the
// caller can fill in its clips. Cue appears in no parameter, so each call has to name it.
template <class Cue> Cue& cuePlayer(World& world, const std::string& name, const std::string& tag) {
    GameObject& o = world.createObject(name);
    o.setTag(tag);
    o.addComponent<AudioSource>();
    return o.addComponent<Cue>();
}

// Each of the three groups sits on an object of its own, with its own audio source and tag, so one
// group can be looked up and played apart from the others.
void addSounds(World& world) {
    auto& player = cuePlayer<SoundManager>(world, "Player sounds", tags::kPlayerSounds);
    player.jumpClips = soundClips(world, "jump", 3);
    player.attackClips = soundClips(world, "attack", 3);
    player.hurtClips = soundClips(world, "hurt", 3);
    player.throwPotionClip = soundClip(world, "throw");

    auto& pickUps = cuePlayer<WorldSounds>(world, "World sounds", tags::kWorldSounds);
    pickUps.coinsClip = soundClip(world, "coin");
    pickUps.gemsClip = soundClip(world, "gem");
    pickUps.flameClip = soundClip(world, "flame");
    pickUps.pickUpHeart = soundClip(world, "heart");
    pickUps.pickUpPotion = soundClip(world, "potion");
    pickUps.openChest = soundClip(world, "chest");

    cuePlayer<PotionSounds>(world, "Potion sounds", tags::kPotionSounds).clips =
        soundClips(world, "explosion", 2);
}

GameObject& addMusic(World& world) {
    GameObject& o = world.createObject("Game music");
    o.addComponent<AudioSource>();
    o.addComponent<GameMusic>().Songs = soundClips(world, "music", 3);
    return o;
}

// The potion the player throws: it flies on its own body and bursts through its trigger.
TemplateRef thrownPotion(World& world) {
    // Loaded outside the builder below and captured by it, so building a potion reuses this
    // controller and does not read the file again.
    auto controller = AnimatorController::load("animators/potion.json", world.sprites());
    return makeTemplate("Potion", [controller](GameObject& o) {
        // buildGameScene switches off two collision pairs for this layer; on another layer the
        // potion would meet the follower's hit box and the pickups.
        o.setLayer(rules::kThrownPotionLayer);
        RigidbodySettings body;
        // Continuous detection is for fast bodies, which could otherwise cross a thin collider
        // between two physics steps.
        body.continuous = true;
        o.addComponent<Rigidbody2D>(body);
        auto& area = o.addComponent<CircleCollider2D>();
        area.isTrigger = true;
        area.radius = 0.25f;
        auto& r = o.addComponent<SpriteRenderer>();
        r.sortingOrder = kEffectSortingOrder;
        o.addComponent<Animator>().controller = controller;
        auto& burst = o.addComponent<PotionScript>();
        // Much wider than the 0.25 trigger circle, so a burst can reach targets the potion itself
        // never touched.
        burst.attackRange = 1.4f;
        burst.enemyLayer = rules::kEnemyMask;
        burst.dropLayer = rules::kDropMask;
    });
}

// buildGameScene fills this by position, not by name. The first three fields are all bools, so
// reordering them here without changing that call would compile and silently swap their meaning.
struct PlayerSetup {
    bool touch;
    bool autoplay;
    // Takes effect only together with autoplay; addPlayer ignores it otherwise.
    bool playThrough;
    // Zero or less means no trace component is added.
    int tracePlayerFrames;
};

// addHud takes PlayerMovement, PlayerHealth, PlayerPotion and PlayerCoin straight from the
// returned object, so these four are added whatever the setup says. Only the autoplay and trace
// components are optional.
GameObject& addPlayer(World& world, const PlayerSetup& setup) {
    GameObject& o = world.createObject("Player");
    o.setTag(tags::kPlayer);
    o.setLayer(rules::kPlayerLayer);
    RigidbodySettings body;
    // Keeps contacts and slopes from tipping the box over, so the feet stay at the bottom, where
    // the ground ray starts.
    body.constraints.freezeRotation = true;
    body.continuous = true;
    o.addComponent<Rigidbody2D>(body);
    // The object stands at the feet, where the ground ray starts.
    auto& box = o.addComponent<BoxCollider2D>();
    box.size = kPlayerBox;
    box.offset = {0.0f, kPlayerBox.y / 2.0f + kPlayerBoxLift};
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.sortingOrder = kPlayerOrder;
    o.addComponent<Animator>().controller =
        AnimatorController::load("animators/player.json", world.sprites());
    auto& movement = o.addComponent<PlayerMovement>();
    movement.Android = setup.touch;
    movement.ground = rules::kGroundMask;
    // Counted from the object's origin, which lies 0.025 below the solid box, so the length has to
    // span that gap before it can reach the ground.
    movement.raycastLength = 0.2f;
    movement.Attack = 1;
    movement.ThrowForce = {6.0f, 4.5f};
    movement.attackOffset = 0.7f;
    movement.attackRange = 0.65f;
    // The same two masks as the thrown potion's, so both attacks look for targets on the same
    // layers.
    movement.enemyLayer = rules::kEnemyMask;
    movement.dropLayer = rules::kDropMask;
    movement.meleeAttackDelay = 0.35f;
    movement.potion = thrownPotion(world);
    o.addComponent<PlayerHealth>();
    o.addComponent<PlayerCoin>();
    // Three potions to start with, although the HUD row has four pictures: the fourth stays hidden
    // until the card adds it.
    o.addComponent<PlayerPotion>().totalPotion = kSlots;
    // The level presser and the touch hands help the automatic player and are added only with it.
    // With touch alone, a person uses the on-screen buttons and neither component is present.
    if (setup.autoplay) {
        o.addComponent<AutoPlayer>();
        if (setup.playThrough) {
            o.addComponent<NextLevelPresser>();
        }
        if (setup.touch) {
            o.addComponent<TouchHands>();
        }
    }
    if (setup.tracePlayerFrames > 0) {
        o.addComponent<PlayerTrace>().everyFrames = setup.tracePlayerFrames;
    }
    return o;
}

// The contact hit box: enemies walking into it hurt the player.
void addFollower(World& world) {
    // An object of its own and not a child of the player, so it can have its own layer and its own
    // collision rules. No pointer to the player is handed over here.
    GameObject& o = world.createObject("Player follower");
    o.setLayer(rules::kFollowerLayer);
    auto& area = o.addComponent<BoxCollider2D>();
    area.isTrigger = true;
    // 0.7 by 1.45 around the same centre as the solid box. Being slightly larger, it can overlap
    // an enemy before the solid box would be reached.
    area.size = kPlayerBox + Vec2{kFollowerMargin, kFollowerMargin};
    area.offset = {0.0f, kPlayerBox.y / 2.0f + kPlayerBoxLift};
    o.addComponent<PlayerFollower>();
}

// Three copies side by side cover any view; the layer wraps by one copy's length.
GameObject& addLayer(World& world, GameObject& set, const std::string& sheet,
                     const std::string& frame, Vec2 parallax, int order) {
    // The layer object holds the middle picture and the only ParallaxEffect. The two copies are
    // its children, so they move with it and need no effect of their own.
    GameObject& layer = set.createChild(frame);
    const Sprite picture = world.sprites().sprite(sheet, frame);
    auto& main = layer.addComponent<SpriteRenderer>();
    main.sprite = picture;
    main.sortingOrder = order;
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& copy = layer.createChild(frame + (side < 0 ? " left" : " right"));
        // One picture width to either side puts the copies edge to edge. For a picture 20 units
        // wide they sit at -20 and 20, and the three together span 60 units.
        copy.transform().setLocalPosition({side * picture.worldSize().x, 0.0f});
        auto& r = copy.addComponent<SpriteRenderer>();
        r.sprite = picture;
        r.sortingOrder = order;
    }
    layer.addComponent<ParallaxEffect>().parallaxEffect = parallax;
    return layer;
}

// The factors fall from far to near, 0.95 to 0.6 across and 1.0 to 0.9 up and down, so the layers
// shift by different amounts and give depth. Each sheet passed in needs frames named far, mid and
// near.
GameObject& addBackgroundSet(World& world, const std::string& name, const std::string& sheet) {
    GameObject& set = world.createObject(name);
    addLayer(world, set, sheet, "far", {0.95f, 1.0f}, kFarLayerOrder);
    addLayer(world, set, sheet, "mid", {0.8f, 0.95f}, kMidLayerOrder);
    addLayer(world, set, sheet, "near", {0.6f, 0.9f}, kNearLayerOrder);
    return set;
}

void addCamera(World& world) {
    GameObject& cam = world.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    // The colour shows wherever no background picture covers the view.
    cam.addComponent<Camera>().backgroundColor = {0.45f, 0.7f, 0.95f, 1.0f};
    cam.addComponent<CameraScript>();
    cam.addComponent<CameraShake>();
}

// Places count images from left to right and returns them in that order, so an index in the list
// is a place in the row. The zero pivot makes each position the picture's top left corner: the
// hearts, with first 36, step 54 and size 48, start at 36, 90, 144 and 198 with gaps of 6. The
// step must exceed the size or the pictures overlap.
std::vector<Image*> slotRow(World& world, GameObject& parent, const std::string& name,
                            const std::string& frame, Vec2 anchor, Vec2 first, float size,
                            float step, int count = kSlots) {
    std::vector<Image*> row;
    for (int i = 0; i < count; ++i) {
        const Place p{
            anchor, {first.x + step * static_cast<float>(i), first.y}, {size, size}, {0.0f, 0.0f}};
        row.push_back(&ui::image(parent, name + " " + std::to_string(i + 1), hud(world, frame), p));
    }
    return row;
}

// A row of four whose last waits for the card that adds it.
std::vector<Image*> stockRow(World& world, GameObject& parent, const std::string& name,
                             const std::string& frame, Vec2 first, float size, float step) {
    std::vector<Image*> row =
        slotRow(world, parent, name, frame, {0.0f, 0.0f}, first, size, step, kStockSlots);
    // Only the object is switched off; the image stays in the list. The row therefore keeps its
    // four entries, and activating the object is enough to show the last one.
    row.back()->gameObject().setActive(false);
    return row;
}

// Where the words of the sign the player stands by appear, from `top` down: two lines of them
// inside the panel's border, and a longer text drawn smaller rather than over the border.
void addSignBoard(World& world, GameObject& canvas, bool touch, float top) {
    GameObject& o = ui::group(canvas, "Sign board");
    o.setTag(tags::kSignBoard);
    auto& board = o.addComponent<SignBoard>();
    board.touch = touch;
    constexpr int kPanelBorderPixels = 6;
    constexpr float kPanelPointsPerPixel = 2.0f;
    // Space between the words and the panel's outer edge: 6 border pixels at 2 points each, plus
    // 10 of clearance, makes 22.
    constexpr float kInside = kPanelBorderPixels * kPanelPointsPerPixel + 10.0f;
    constexpr Vec2 kWords{900.0f, 102.0f};
    // The padding counts on both sides, so the panel is 900 + 44 = 944 wide and 102 + 44 = 146
    // high.
    const Vec2 size = kWords + Vec2{2.0f * kInside, 2.0f * kInside};
    board.panel =
        &ui::framedPanel(o, "Sign panel", hud(world, "panel"), kPanelBorderPixels,
                         kPanelPointsPerPixel, {{0.5f, 0.0f}, {0.0f, top}, size, {0.5f, 0.0f}});
    // A child of the panel, so the words move, show and hide with it.
    board.label = &ui::label(*board.panel, "Sign words", "", {{0.5f, 0.5f}, {}, kWords}, 30.0f);
    board.label->shrinkToFit = true;
}

// The pointers refer to objects that live in the world; this struct only carries them from addHud
// to the manager.
struct Hud {
    GameObject* canvas;
    std::vector<Image*> flames;
    std::vector<Image*> chests;
};

Hud addHud(World& world, GameManager& manager, GameObject& playerObject, bool touch) {
    auto& player = *playerObject.getComponent<PlayerMovement>();
    GameObject& hudCanvas = ui::canvas(world, "Game canvas", kHudOrder);
    // Widgets hang from the safe area so that they keep clear of screen cutouts, but the returned
    // struct holds the outer canvas, so switching that off hides the whole HUD.
    GameObject& canvas = ui::safeArea(world, hudCanvas);
    constexpr float kMargin = 36.0f;
    playerObject.getComponent<PlayerHealth>()->Heart =
        stockRow(world, canvas, "Heart", "heart_full", {kMargin, kMargin}, 48.0f, 54.0f);
    auto& potions = *playerObject.getComponent<PlayerPotion>();
    // The hearts end at 36 + 48 = 84 and the potions start at 96, which leaves a gap of 12.
    constexpr float kPotionRow = kMargin + 60.0f;
    constexpr float kPotionSize = 40.0f;
    potions.potion =
        stockRow(world, canvas, "Potion", "potion_full", {kMargin, kPotionRow}, kPotionSize, 46.0f);
    // The same image as the last entry of the row. PlayerPotion gets its object separately, so the
    // hidden slot can be switched on without searching the list.
    potions.extraPotion = &potions.potion.back()->gameObject();
    Hud h{&hudCanvas, {}, {}};
    // Both rows are placed from the top centre. Flames span -170 to -14 and chests 10 to 166, so
    // the two groups sit almost evenly about the middle with 24 between them.
    h.flames = slotRow(world, canvas, "Flame slot", "flame_slot_empty", {0.5f, 0.0f},
                       {-170.0f, kMargin}, 48.0f, 54.0f);
    h.chests = slotRow(world, canvas, "Chest slot", "chest_slot_empty", {0.5f, 0.0f},
                       {10.0f, kMargin}, 48.0f, 54.0f);
    // The coin count stands on a plate of its own, so it reads over white clouds too.
    Image& plate =
        ui::image(canvas, "Coin plate", {},
                  {{1.0f, 0.0f}, {-262.0f, kMargin - 8.0f}, {158.0f, 56.0f}, {0.0f, 0.0f}});
    // The plate spans -262 to -104 from the right edge, just short of the pause button, which
    // starts at -100. It is created before the icon and the labels so that they draw on top of it.
    plate.color = kCoinPlate;
    plate.raycastTarget = false;
    ui::image(canvas, "Coin icon", hud(world, "coin"),
              {{1.0f, 0.0f}, {-250.0f, kMargin}, {40.0f, 40.0f}, {0.0f, 0.0f}});
    // A dark copy behind the count keeps it readable over white clouds.
    constexpr Vec2 kShadowOffset{3.0f, 3.0f};
    const Place counter{{1.0f, 0.0f}, {-200.0f, kMargin}, {100.0f, 40.0f}, {0.0f, 0.0f}};
    // Copied from the counter's place and then shifted, so moving the counter moves its shadow
    // too. The shadow label is created first and therefore lies behind the count.
    Place shadow = counter;
    shadow.position += kShadowOffset;
    Text& behind = ui::label(canvas, "Coin counter shadow", "0", shadow, 32.0f);
    behind.align = TextDraw::Align::Left;
    behind.color = {0.12f, 0.1f, 0.22f, 0.85f};
    Text& count = ui::label(canvas, "Coin counter", "0", counter, 32.0f);
    count.align = TextDraw::Align::Left;
    auto& coins = *playerObject.getComponent<PlayerCoin>();
    coins.coinText = &count;
    // PlayerCoin needs both labels, because each holds its own text and the shadow would show an
    // old number if only the count were rewritten.
    coins.coinShadow = &behind;
    // Below the potions: the sign's panel is wider than the gap between the HUD's corners.
    addSignBoard(world, canvas, touch, kPotionRow + kPotionSize + 20.0f);
    ui::button(canvas, "Pause", hud(world, "button_pause"),
               {{1.0f, 0.0f}, {-kMargin, kMargin}, {64.0f, 64.0f}, {1.0f, 0.0f}},
               [&manager] { manager.PauseManager(rules::kPause); })
        .hitPadding = ui::kTouchPadding;

    GameObject& controls = ui::group(canvas, "Touch controls");
    // The buttons are built in either case and merely switched off without touch, so the code
    // below needs no branches.
    controls.setActive(touch);
    constexpr float kBig = 150.0f;
    constexpr float kSmall = 118.0f;
    // Gives the button no click action. The caller sets onPress, and onRelease where letting go
    // matters, because these controls must respond while the finger is still down.
    auto hold = [&](const std::string& name, const std::string& frame, Vec2 anchor, Vec2 at,
                    float size) -> Button& {
        Button& b =
            ui::button(controls, name, hud(world, frame), {anchor, at, {size, size}}, nullptr);
        b.hitPadding = ui::kTouchPadding;
        return b;
    };
    Button& left =
        hold(touch_buttons::kRunLeft, "button_left", {0.0f, 1.0f}, {130.0f, -130.0f}, kBig);
    // Capturing the reference binds the handler to the component itself, not to the local name, so
    // it stays valid after addHud returns for as long as the player exists.
    left.onPress = [&player] { player.OnRunClick(-1); };
    left.onRelease = [&player] { player.OffRunClick(); };
    Button& right =
        hold(touch_buttons::kRunRight, "button_right", {0.0f, 1.0f}, {310.0f, -130.0f}, kBig);
    right.onPress = [&player] { player.OnRunClick(1); };
    right.onRelease = [&player] { player.OffRunClick(); };
    // Jump, attack and throw are single actions on press, so unlike the run buttons they set no
    // release handler.
    hold(touch_buttons::kJump, "button_jump", {1.0f, 1.0f}, {-130.0f, -130.0f}, kBig).onPress =
        [&player] { player.JumpClick(); };
    hold(touch_buttons::kAttack, "button_attack", {1.0f, 1.0f}, {-305.0f, -110.0f}, kSmall)
        .onPress = [&player] { player.MeleeAttackClick(); };
    hold(touch_buttons::kThrow, "button_throw", {1.0f, 1.0f}, {-250.0f, -275.0f}, kSmall).onPress =
        [&player] { player.ThrowPotionClick(); };
    return h;
}

// Returns the canvas for the manager to keep, while the dimmer goes to the manager directly. The
// button handlers hold a reference to the manager, which must therefore live as long as this
// canvas.
GameObject& addPauseScreen(World& world, GameManager& manager) {
    GameObject& canvas = ui::canvas(world, "Pause canvas", kPauseOrder);
    // The pause canvas's first picture dims everything under it: the world, the HUD, the sign.
    Image& dimmer = ui::fill(canvas, "Pause black screen", Color::black(0.0f));
    // It fills the screen only to darken it, so it must not take part in pointer hits.
    dimmer.raycastTarget = false;
    manager.PauseblackScreen = &dimmer.gameObject();
    ui::image(canvas, "Pause panel", hud(world, "panel"), {{0.5f, 0.5f}, {}, {440.0f, 400.0f}});
    ui::label(canvas, "Pause title", "Paused", {{0.5f, 0.5f}, {0.0f, -140.0f}, {400.0f, 60.0f}},
              44.0f);
    const Sprite wide = hud(world, "button_wide");
    // The three buttons stand 90 apart and are 70 high, which leaves 20 between them.
    const Vec2 size{300.0f, 70.0f};
    ui::textButton(canvas, "Resume", wide, "Resume", {{0.5f, 0.5f}, {0.0f, -40.0f}, size},
                   [&manager] { manager.PauseManager(rules::kResume); })
        .defaultFocus = true;
    ui::textButton(canvas, "Restart", wide, "Restart", {{0.5f, 0.5f}, {0.0f, 50.0f}, size},
                   [&manager] { manager.PauseManager(rules::kRestart); });
    ui::textButton(canvas, "PauseMenu", wide, "Menu", {{0.5f, 0.5f}, {0.0f, 140.0f}, size},
                   [&manager] { manager.PauseManager(rules::kQuitToMenu); });
    return canvas;
}

// These rows show the full pictures from the start, whereas the HUD's rows start with empty ones.
// That is why the manager also gets a full flame and a full chest sprite, to put into the HUD's
// slots.
struct WinScreen {
    GameObject* canvas;
    std::vector<Image*> flames;
    std::vector<Image*> chests;
};

WinScreen addWinScreen(World& world, GameManager& manager) {
    GameObject& canvas = ui::canvas(world, "Win canvas", kWinOrder);
    ui::image(canvas, "Win panel", hud(world, "panel"), {{0.5f, 0.5f}, {}, {600.0f, 460.0f}});
    ui::label(canvas, "Win title", "Level complete!",
              {{0.5f, 0.5f}, {0.0f, -170.0f}, {560.0f, 60.0f}}, 46.0f);
    WinScreen w{&canvas, {}, {}};
    constexpr float kIcon = 72.0f;
    // Three icons of 72 at steps of 84 span 240, so starting at -120 centres the row. Another
    // count, size or step needs another start.
    w.flames = slotRow(world, canvas, "Win flame", "flame_slot_full", {0.5f, 0.5f},
                       {-120.0f, -110.0f}, kIcon, 84.0f);
    w.chests = slotRow(world, canvas, "Win chest", "chest_slot_full", {0.5f, 0.5f},
                       {-120.0f, -20.0f}, kIcon, 84.0f);
    const Sprite wide = hud(world, "button_wide");
    // At a spacing of 185 the buttons leave 15 between them, and the row of 540 fits inside the
    // 600 wide panel.
    const Vec2 size{170.0f, 64.0f};
    ui::textButton(canvas, "WinMenu", wide, "Menu", {{0.5f, 0.5f}, {-185.0f, 150.0f}, size},
                   [&manager] { manager.LoadScene(rules::kToMenu); });
    ui::textButton(canvas, "Replay", wide, "Replay", {{0.5f, 0.5f}, {0.0f, 150.0f}, size},
                   [&manager] { manager.LoadScene(rules::kReplay); });
    // Going on is what a player who just won wants most.
    ui::textButton(canvas, "Next", wide, "Next", {{0.5f, 0.5f}, {185.0f, 150.0f}, size},
                   [&manager] { manager.LoadScene(rules::kNextLevel); })
        .defaultFocus = true;
    return w;
}

GameObject& addFader(World& world) {
    GameObject& canvas = ui::canvas(world, "Fader canvas", kFaderOrder);
    Image& black = ui::fill(canvas, "Black screen", Color::black());
    // The picture lies over the HUD even when it is clear, so as a pointer target it would take
    // the presses meant for the HUD's buttons.
    black.raycastTarget = false;
    black.gameObject().setTag(tags::kScreen);
    black.gameObject().addComponent<Animator>().controller =
        AnimatorController::load("animators/fader.json", world.sprites());
    // The picture's object, not the canvas: it carries the tag and the animator that plays the
    // fade.
    return black.gameObject();
}

} // namespace

void buildGameScene(World& world, const GameSceneOptions& options) {
    addCamera(world);
    // Both sets use the same draw orders and the same place, so they would overlap if shown
    // together; BackgroundLoader receives both of them.
    GameObject& stage1 = addBackgroundSet(world, "Background1", "sprites/background_stage1");
    GameObject& stage2 = addBackgroundSet(world, "Background2", "sprites/background_stage2");
    auto& backgrounds = world.createObject("Backgrounds").addComponent<BackgroundLoader>();
    backgrounds.Background1 = &stage1;
    backgrounds.Background2 = &stage2;

    addSounds(world);
    GameObject& music = addMusic(world);
    // The perks rewrite tuning that the player's components read at their own start.
    world.createObject("Cards reader").addComponent<CardsReader>();
    GameObject& player = addPlayer(
        world, {options.touch, options.autoplay, options.playThrough, options.tracePlayerFrames});
    addFollower(world);
    // A thrown potion passes its own thrower's hit box and the coins on its way.
    world.physics().ignoreLayerCollision(rules::kFollowerLayer, rules::kThrownPotionLayer);
    world.physics().ignoreLayerCollision(rules::kPickupLayer, rules::kThrownPotionLayer);

    GameObject& managerObject = world.createObject("Game manager");
    managerObject.setTag(tags::kManager);
    auto& manager = managerObject.addComponent<GameManager>();
    managerObject.addComponent<GameKeys>().manager = &manager;
    world.createObject("Ads").addComponent<AdsManager>().loadOnStart = false;

    const Hud h = addHud(world, manager, player, options.touch);
    manager.gameCanvas = h.canvas;
    manager.guiFlames = h.flames;
    manager.guiChests = h.chests;
    // The win screen's rows need no such sprite, as they are built with the full pictures.
    manager.flameSprite = hud(world, "flame_slot_full");
    manager.chestSprite = hud(world, "chest_slot_full");
    manager.pauseCanvas = &addPauseScreen(world, manager);
    const WinScreen win = addWinScreen(world, manager);
    manager.winCanvas = win.canvas;
    manager.flamesSprites = win.flames;
    manager.chestsSprites = win.chests;
    manager.blackScreen = &addFader(world);
    manager.Music = &music;
    manager.levels = levelTemplates(world, options.levelFile, rules::kGroundLayer);
    // The level asked for: a number past the end the manager refuses, and a level that fails to
    // build it replaces with the last one.
    world.addSceneLoadedField("level", manager.levelToPlay());
}

} // namespace sky::scenes
