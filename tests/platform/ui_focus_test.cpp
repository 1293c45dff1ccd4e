/*
 * Exercises keyboard and gamepad focus by feeding key, stick and pointer events into a small
 * world, then reading back which button the UI has focused and how often it was pressed, released
 * and clicked. A test builds its buttons, turns keyboard focus on and plays frames. The first
 * direction picks a starting button and later ones move from there, so many tests spend one press
 * before the move they check. A map of counters, keyed by button name, is shared between the
 * buttons and the assertions. The last two tests draw offscreen and read the pixels beside the
 * focused button.
 */
#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/canvas_group.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/render_device.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/ui_system.hpp"
#include "support/counting_button.hpp"
#include "support/world_fixture.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::Presses;
using test::WorldTest;

// A menu on the 1280x720 canvas, played one frame at a time the way the runtime does: input
// first, then the UI, then the frame.
class UiFocusTest : public WorldTest {
protected:
    GameObject& canvas = test::canvasObject(world, "Menu");
    // Keyed by button name. A std::map keeps its elements in place as it grows, so a counter
    // handed to one button stays valid when later buttons add theirs. Buttons of the same name
    // share one counter.
    std::map<std::string, Presses> presses;

    // An 80x40 button centred at `centre`, counting what happens to it.
    Button& button(const std::string& name, Vec2 centre, GameObject* parent = nullptr) {
        // With no parent given, the button goes straight on the canvas.
        return test::countingButton(parent ? *parent : canvas, name, centre, {80.0f, 40.0f},
                                    presses[name]);
    }
    // A full-size group to hold buttons. It has no image of its own, so it changes the buttons
    // inside it through its group settings and covers nothing beneath it.
    GameObject& panel(const std::string& name) {
        GameObject& o = canvas.createChild(name);
        RectTransform::stretch(o.addComponent<RectTransform>());
        o.addComponent<CanvasGroup>();
        return o;
    }
    // Plays one whole frame. Both beginFrame calls come before `play`, so the events it sets
    // belong to this frame, and a test can still read them after the call because nothing clears
    // them until the next step.
    void step(const std::function<void(Input&)>& play = {}) {
        world.input().beginFrame();
        world.ui().beginFrame();
        if (play) {
            play(world.input());
        }
        // The UI handles the input before the world's frame runs, which is what lets it keep a key
        // press from the game.
        world.ui().process(world.input());
        world.frame(GameTime::kFixedDeltaTime);
    }
    // A key pressed in one frame and let go in the next.
    void press(const std::string& key, Device from = Device::KeyboardMouse) {
        step([&](Input& in) { in.setKey(key, true, from); });
        step([&](Input& in) { in.setKey(key, false, from); });
    }
    // Gives an empty string when nothing has the focus, so comparing with "" checks for no focus.
    std::string focusedName() {
        const Button* b = world.ui().focused();
        return b ? b->gameObject().name() : "";
    }
};

// A 3x3 grid named by column and row, "c0r0" top-left.
class UiFocusGridTest : public UiFocusTest {
protected:
    void SetUp() override {
        // Columns are centred at x 400, 640 and 880, rows at y 200, 360 and 520. For example c2r1
        // sits at (880, 360).
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                std::string name = "c";
                name += std::to_string(col);
                name += 'r';
                name += std::to_string(row);
                button(name, {400.0f + 240.0f * static_cast<float>(col),
                              200.0f + 160.0f * static_cast<float>(row)});
            }
        }
        // Turning the focus on highlights nothing yet; the first direction press does that.
        world.ui().setKeyboardFocus(true);
    }
};

TEST_F(UiFocusGridTest, DirectionsWalkTheGridAndStopAtItsEdges) {
    struct Move {
        std::string key;
        std::string focused;
    };
    // Letters and arrows are mixed to show that they do the same. A row repeating the name before
    // it is a press against an edge: "right" at c2r1 stays there and does not wrap round to c0r1.
    const std::vector<Move> moves = {
        {"down", "c0r0"}, // the first press only picks the button nearest the top-left
        {"right", "c1r0"}, {"down", "c1r1"}, {"right", "c2r1"}, {"right", "c2r1"},
        {"d", "c2r1"},     {"w", "c2r0"},    {"up", "c2r0"},    {"a", "c1r0"},
        {"s", "c1r1"},     {"s", "c1r2"},    {"left", "c0r2"},  {"left", "c0r2"},
    };
    for (const Move& m : moves) {
        press(m.key);
        EXPECT_EQ(focusedName(), m.focused) << "after " << m.key;
    }
    // The counters are summed over the whole walk, so a stray press or click at any step would
    // show here.
    for (const auto& [name, p] : presses) {
        EXPECT_EQ(p.pressed + p.clicked, 0) << name << ": moving the focus clicks nothing";
    }
}

TEST_F(UiFocusGridTest, TheGamepadsDpadAndStickMoveTheFocus) {
    // The first press picks c0r0 and the second moves one column to c1r0.
    press("right", Device::Gamepad);
    press("right", Device::Gamepad);
    EXPECT_EQ(focusedName(), "c1r0");
    // A negative Vertical value means down. The stick is not let go here, so the next step tests a
    // held stick and not a second push.
    step([](Input& in) { in.setAxisSource("Vertical", Device::Gamepad, -0.9f); });
    EXPECT_EQ(focusedName(), "c1r1");
    step([](Input& in) { in.setAxisSource("Vertical", Device::Gamepad, -1.0f); });
    EXPECT_EQ(focusedName(), "c1r1") << "a stick held over still moves one step";
    // At 0.2 the stick counts as back at rest, so the push to -0.8 is a new step. It must not
    // count as up either: that would go to c1r0, and the last push would end on c1r1 instead of
    // c1r2.
    step([](Input& in) { in.setAxisSource("Vertical", Device::Gamepad, 0.2f); });
    step([](Input& in) { in.setAxisSource("Vertical", Device::Gamepad, -0.8f); });
    EXPECT_EQ(focusedName(), "c1r2");
}

TEST_F(UiFocusTest, ARowPrefersTheButtonInLineOverANearerOneAside) {
    // From Play, Title is 150 across and 200 up, 250 points away, while Cards is 400 away but
    // exactly level. Choosing by distance alone would go to Title.
    button("Play", {300.0f, 500.0f});
    button("Cards", {700.0f, 500.0f});
    button("Title", {450.0f, 300.0f});
    world.ui().setKeyboardFocus(true);
    // Whichever button the first press picks, the left press ends on Play, the leftmost of the
    // three, so the test does not depend on the starting choice.
    press("right");
    press("left");
    ASSERT_EQ(focusedName(), "Play");
    press("right");
    EXPECT_EQ(focusedName(), "Cards");
    press("down");
    EXPECT_EQ(focusedName(), "Cards") << "nothing lies below the row";
    // Title is 250 points to the left of Cards as well as 200 above it. With nothing straight
    // above, a button off to the side is still taken.
    press("up");
    EXPECT_EQ(focusedName(), "Title");
}

TEST_F(UiFocusTest, HiddenLockedAndFadedButtonsAreSkipped) {
    // All the buttons stand in one row, 100 points apart. A single press from First at x 100 has
    // to pass the six unusable ones, from 200 to 700, to land on UnderDim at 800; if one of them
    // could take the focus, it would be nearer.
    button("First", {100.0f, 360.0f});
    button("Inactive", {200.0f, 360.0f}).gameObject().setActive(false);
    button("Disabled", {300.0f, 360.0f}).setEnabled(false);
    button("NotInteractable", {400.0f, 360.0f}).interactable = false;
    GameObject& faded = panel("Faded");
    faded.getComponent<CanvasGroup>()->setAlpha(0.0f);
    button("UnderFaded", {500.0f, 360.0f}, &faded);
    GameObject& locked = panel("Locked");
    locked.getComponent<CanvasGroup>()->interactable = false;
    button("UnderLocked", {600.0f, 360.0f}, &locked);
    GameObject& passThrough = panel("PassThrough");
    // Pointers pass through this group, so its button cannot be clicked by hand, and the keys skip
    // it too.
    passThrough.getComponent<CanvasGroup>()->blocksRaycasts = false;
    button("UnderPassThrough", {700.0f, 360.0f}, &passThrough);
    GameObject& dim = panel("Dim");
    dim.getComponent<CanvasGroup>()->setAlpha(0.3f);
    button("UnderDim", {800.0f, 360.0f}, &dim);
    world.ui().setKeyboardFocus(true);
    press("right");
    EXPECT_EQ(focusedName(), "First");
    press("right");
    EXPECT_EQ(focusedName(), "UnderDim") << "a half-faded button can still be seen and used";
}

TEST_F(UiFocusTest, TheFirstPressPrefersTheScenesDefaultButton) {
    // TopLeft is what the first press would pick without a default button.
    button("TopLeft", {100.0f, 100.0f});
    button("Play", {640.0f, 500.0f}).defaultFocus = true;
    world.ui().setKeyboardFocus(true);
    // The first press ignores its direction: "up" still lands on the default, although it is the
    // lower of the two.
    press("up");
    EXPECT_EQ(focusedName(), "Play");
}

// A screen fading in: its default button takes the focus in the first frame it can be seen, and
// the directions stay among the screen's own buttons while the old screen fades out.
TEST_F(UiFocusTest, AShownScreensDefaultTakesTheFocusOnceItCanBeSeen) {
    // The two screens overlap on purpose. Back lies exactly on OldBack, and OldPlay is 100 points
    // straight above Go, so a search that still looked at the old screen would find its buttons.
    GameObject& old = panel("Old");
    button("OldPlay", {640.0f, 300.0f}, &old).defaultFocus = true;
    button("OldBack", {100.0f, 100.0f}, &old);
    GameObject& shown = panel("Shown");
    shown.getComponent<CanvasGroup>()->setAlpha(0.0f);
    button("Back", {100.0f, 100.0f}, &shown);
    button("Go", {640.0f, 400.0f}, &shown).defaultFocus = true;
    button("Other", {900.0f, 400.0f}, &shown);
    world.ui().setKeyboardFocus(true);
    press("down");
    ASSERT_EQ(focusedName(), "OldPlay");

    // The focus leaves OldPlay within one frame, even though the shown screen has nothing visible
    // to give it to.
    world.ui().showScreen(shown);
    step();
    EXPECT_EQ(focusedName(), "") << "the shown screen cannot be seen yet";
    // An alpha of 0.1 is enough to count as seen; the focus does not wait for the fade to finish.
    shown.getComponent<CanvasGroup>()->setAlpha(0.1f);
    step();
    EXPECT_EQ(focusedName(), "Go");
    // The first "up" from Go is the telling one, with OldPlay right above it. The three presses to
    // the right at the end bring the focus to Other, the rightmost button of the shown screen.
    for (const char* key : {"up", "left", "left", "down", "right", "right", "right"}) {
        press(key);
        // rfind with position 0 looks for a match at the very start, so it returns 0 just for
        // names beginning with "Old".
        EXPECT_NE(focusedName().rfind("Old", 0), 0u) << "after " << key << ": " << focusedName();
    }
    EXPECT_EQ(focusedName(), "Other");
    press("return");
    EXPECT_EQ(presses["Other"].clicked, 1);
    EXPECT_EQ(presses["OldPlay"].clicked, 0);
}

// Before the shown screen can be seen, a pointer press means the player is not using the keys, so
// its default stays dark; a direction that found nothing to move to changes nothing.
TEST_F(UiFocusTest, APointerPressBeforeTheScreenShowsKeepsItsDefaultDark) {
    struct Row {
        std::string name;
        std::function<void()> before;
        std::string focused;
    };
    // The `before` step runs while the screen is still at alpha 0. The pointer goes down at (5,
    // 5), far from Go, so what counts is that a pointer was used and not what it hit.
    const std::vector<Row> rows = {
        {"nothing", [] {}, "Go"},
        {"a direction", [this] { press("down"); }, "Go"},
        {"a pointer press",
         [this] {
             step([](Input& in) { in.pointerDown(1, {5.0f, 5.0f}); });
             step([](Input& in) { in.pointerUp(1, {5.0f, 5.0f}); });
         },
         ""},
    };
    world.ui().setKeyboardFocus(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject& shown = panel("Screen");
        CanvasGroup& fade = *shown.getComponent<CanvasGroup>();
        fade.setAlpha(0.0f);
        button("Go", {640.0f, 400.0f}, &shown).defaultFocus = true;
        world.ui().showScreen(shown);
        row.before();
        fade.setAlpha(0.5f);
        step();
        EXPECT_EQ(focusedName(), row.focused);
        // A frame runs after the screen is destroyed and before the next row builds another one
        // with the same names.
        world.destroy(shown);
        step();
    }
}

// While the focus is on, return and space are the UI's: the game's own frame never sees them go
// down. Off, they reach the game as ever.
TEST_F(UiFocusTest, WhileTheFocusIsOnItsKeysDoNotReachTheGame) {
    // Play is here but no direction is pressed, so it does not get the focus. The keys are held
    // back because focus is on, not because a button used them.
    button("Play", {640.0f, 360.0f});
    for (const bool focusOn : {true, false}) {
        world.ui().setKeyboardFocus(focusOn);
        for (const char* key : {"return", "space"}) {
            SCOPED_TRACE(std::string(key) + (focusOn ? " with focus" : " without focus"));
            step([&](Input& in) { in.setKey(key, true); });
            // Just the moment of going down is hidden from the game. GetKey still reports the key
            // as held, so code that asks for held keys sees no difference.
            EXPECT_EQ(world.input().GetKeyDown(key), !focusOn);
            EXPECT_TRUE(world.input().GetKey(key)) << "still held";
            step([&](Input& in) { in.setKey(key, false); });
        }
    }
    EXPECT_EQ(presses["Play"].clicked, 0) << "nothing had the focus";
}

TEST_F(UiFocusTest, ActivatingTheFocusTapsItOnce) {
    struct Activation {
        std::string key;
        Device from;
    };
    const std::vector<Activation> cases = {
        {"return", Device::KeyboardMouse},
        {"space", Device::KeyboardMouse},
        {"space", Device::Gamepad}, // the gamepad's A
    };
    button("Play", {640.0f, 360.0f});
    world.ui().setKeyboardFocus(true);
    press("down");
    int clicks = 0;
    for (const Activation& a : cases) {
        SCOPED_TRACE(a.key);
        step([&](Input& in) { in.setKey(a.key, true, a.from); });
        // The counts add up over the cases. Press, release and click all happen in the frame the
        // key goes down, unlike a finger's click, which waits for the lift.
        ++clicks;
        EXPECT_EQ(presses["Play"].pressed, clicks);
        EXPECT_EQ(presses["Play"].released, clicks);
        EXPECT_EQ(presses["Play"].clicked, clicks);
        EXPECT_EQ(world.ui().clickedThisFrame(), std::vector<std::string>{"Play"})
            << "a recording takes the click as a tap";
        // One more frame with the key still down, to show that a click comes from the key going
        // down and not from its being held.
        step();
        step([&](Input& in) { in.setKey(a.key, false, a.from); });
        EXPECT_EQ(presses["Play"].clicked, clicks) << "holding the key clicks no more";
        EXPECT_FALSE(world.ui().focused()->held());
    }
}

TEST_F(UiFocusTest, AltReturnTogglesTheScreenInsteadOfClicking) {
    button("Play", {640.0f, 360.0f});
    world.ui().setKeyboardFocus(true);
    press("down");
    // Left alt is not let go, so it is still held in the next frame when return goes down.
    step([](Input& in) { in.setKey("left alt", true); });
    step([](Input& in) { in.setKey("return", true); });
    EXPECT_EQ(presses["Play"].clicked, 0);
}

TEST_F(UiFocusTest, AReplaysTapAndItsReplayedKeyClickOnce) {
    button("Play", {640.0f, 360.0f});
    world.ui().setKeyboardFocus(true);
    press("down");
    // A recording can hold both the key and the tap it caused. Replayed, both arrive before the UI
    // processes the frame, and together they must give one click, not two.
    step([this](Input& in) {
        in.setKey("space", true);
        world.ui().tap("Play");
    });
    EXPECT_EQ(presses["Play"].clicked, 1);
}

TEST_F(UiFocusTest, EscapeAndTheGamepadsBRunTheBackAction) {
    int backs = 0;
    world.ui().setKeyboardFocus(true);
    // No back action is set yet, so this escape has nothing to run and must do no harm. The count
    // starts with the next press.
    press("escape");
    world.ui().setBackAction([&backs] { ++backs; });
    press("escape");
    EXPECT_EQ(backs, 1);
    // Fire2 counts as back when it comes from the gamepad. The "k" press further down reaches the
    // same button from the keyboard and must leave the count at 2.
    step([](Input& in) { in.setButton("Fire2", true, Device::Gamepad); });
    step([](Input& in) { in.setButton("Fire2", false, Device::Gamepad); });
    EXPECT_EQ(backs, 2);
    press("k");
    EXPECT_EQ(backs, 2) << "the keyboard's Fire2 keys are not a way back";
}

TEST_F(UiFocusTest, FocusIsOffUntilTheSceneAsksForIt) {
    Button& play = button("Play", {640.0f, 360.0f});
    int backs = 0;
    world.ui().setBackAction([&backs] { ++backs; });
    // Covers moving, activating and going back in one sweep: with focus off, none of these keys
    // may do anything in the UI, even with a back action set.
    for (const char* key : {"right", "down", "return", "space", "escape"}) {
        press(key);
    }
    EXPECT_EQ(world.ui().focused(), nullptr);
    EXPECT_FALSE(play.hasFocus());
    EXPECT_EQ(presses["Play"].clicked, 0);
    EXPECT_EQ(backs, 0);
    world.ui().setKeyboardFocus(true);
    press("right");
    world.ui().setKeyboardFocus(false);
    EXPECT_FALSE(play.hasFocus()) << "turning focus off takes the highlight away";
}

TEST_F(UiFocusTest, ASceneLoadTurnsFocusOff) {
    int backs = 0;
    world.registerScene("Game", [](World&) {});
    world.ui().setKeyboardFocus(true);
    world.ui().setBackAction([&backs] { ++backs; });
    world.loadScene("Game");
    // loadScene leaves the load pending; it is carried out here, and that is when the focus is
    // turned off and the back action dropped.
    world.applyPendingSceneLoad();
    EXPECT_FALSE(world.ui().keyboardFocus());
    // Focus has to be on again for the last check to mean anything: with it off, escape would run
    // no back action in any case.
    world.ui().setKeyboardFocus(true);
    press("escape");
    EXPECT_EQ(backs, 0) << "the menu's back action went with the menu";
}

TEST_F(UiFocusTest, APointerPressClearsTheHighlight) {
    Button& play = button("Play", {640.0f, 360.0f});
    button("Quit", {640.0f, 500.0f});
    world.ui().setKeyboardFocus(true);
    // The first press picks Play and the second moves down to Quit.
    press("down");
    press("down");
    ASSERT_EQ(focusedName(), "Quit");
    // The point (100, 100) is on neither button, so the highlight goes because of the press itself
    // and not because something was clicked.
    step([](Input& in) { in.pointerDown(1, {100.0f, 100.0f}); });
    EXPECT_EQ(world.ui().focused(), nullptr);
    EXPECT_FALSE(world.ui().button("Quit")->hasFocus());
    step([](Input& in) { in.pointerUp(1, {100.0f, 100.0f}); });
    // Nothing lies below Quit, so landing on Play shows that the UI forgot the old place and
    // picked afresh.
    press("down");
    EXPECT_TRUE(play.hasFocus()) << "the next direction picks again";
}

TEST_F(UiFocusTest, FocusDropsWhenItsButtonStopsBeingUsable) {
    const std::vector<std::pair<std::string, std::function<void(Button&)>>> cases = {
        {"deactivated", [](Button& b) { b.gameObject().setActive(false); }},
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"faded out",
         [](Button& b) {
             // The button's parent is the group panel made for it in the loop, so the button fades
             // through its group and is not changed itself.
             b.transform().parent()->gameObject().getComponent<CanvasGroup>()->setAlpha(0.0f);
         }},
    };
    world.ui().setKeyboardFocus(true);
    int n = 0;
    for (const auto& [why, takeAway] : cases) {
        SCOPED_TRACE(why);
        GameObject& group = panel("Group" + std::to_string(n));
        Button& b = button("Target" + std::to_string(n++), {640.0f, 360.0f}, &group);
        press("right");
        ASSERT_EQ(world.ui().focused(), &b);
        // The change alone is not enough for the checks; the UI notices it when it processes the
        // next frame.
        takeAway(b);
        step();
        EXPECT_EQ(world.ui().focused(), nullptr);
        EXPECT_FALSE(b.hasFocus());
        step([](Input& in) { in.setKey("return", true); });
        step([](Input& in) { in.setKey("return", false); });
        EXPECT_EQ(presses[b.gameObject().name()].clicked, 0);
        // Every case puts its target at the same centre, so the used group is switched off to
        // clear the place for the next one.
        group.setActive(false);
    }
}

// A box that comes up over the focused button takes the highlight onto its own buttons, and the
// directions never reach under it again until it goes.
TEST_F(UiFocusTest, ABoxOverTheFocusTakesTheKeysOntoItsButtons) {
    button("Left", {400.0f, 360.0f});
    button("Right", {880.0f, 360.0f});
    // Created after Left and Right, the box lies above them, and its full-size image covers them
    // both. Answer is a child of the box and so stays on top of it.
    GameObject& box = canvas.createChild("Box");
    RectTransform::stretch(box.addComponent<RectTransform>());
    box.addComponent<Image>();
    button("Answer", {640.0f, 600.0f}, &box);
    box.setActive(false);
    world.ui().setKeyboardFocus(true);
    press("right");
    ASSERT_EQ(focusedName(), "Left");
    box.setActive(true);
    // One frame without any key is enough to move the focus onto the box, and one more moves it
    // back after the box goes.
    step();
    EXPECT_EQ(focusedName(), "Answer");
    for (const char* key : {"up", "left", "right", "down"}) {
        press(key);
        EXPECT_EQ(focusedName(), "Answer") << key;
    }
    press("return");
    EXPECT_EQ(presses["Answer"].clicked, 1);
    EXPECT_EQ(presses["Left"].clicked + presses["Right"].clicked, 0);
    box.setActive(false);
    step();
    EXPECT_EQ(focusedName(), "Left") << "the screen's buttons come back with the box gone";
}

TEST_F(UiFocusTest, TheFocusedButtonIsDrawnWithALightFrame) {
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    // Declared after the device it draws with, so it is destroyed first.
    SceneDrawer drawer(*device);
    button("Play", {640.0f, 360.0f}).gameObject().getComponent<Image>()->color = Color::black();
    const auto frameLit = [&] {
        // The world is drawn anew on each call, so the same check works before and after the focus
        // is given. The target matches the canvas size, so one pixel is one canvas point: the
        // button's left edge is at 640 - 40 = 600 and the pixel read is x 599, y 360.
        drawer.draw(world);
        // One point outside the button's left edge, at its middle.
        const std::uint32_t px = device->readPixels()[360 * 1280 + 640 - 40 - 1];
        // The mask keeps the three colour bytes and ignores the lowest, so a black pixel counts as
        // unlit whatever that byte holds.
        return (px & 0xFFFFFF00u) != 0u;
    };
    EXPECT_FALSE(frameLit());
    world.ui().setKeyboardFocus(true);
    press("down");
    EXPECT_TRUE(frameLit());
}

// The frame reads over any background: over a white screen and a white button a light ring
// pulses, in game time, inside a dark one, each several points thick.
TEST_F(UiFocusTest, TheFocusFrameIsThickDarkEdgedAndPulses) {
    std::unique_ptr<RenderDevice> device = RenderDevice::createOffscreen(1280, 720);
    ASSERT_NE(device, nullptr);
    SceneDrawer drawer(*device);
    // Added before the button, so that it lies behind it and fills everything round the frame. A
    // frame without a dark edge would not stand out here.
    GameObject& backdrop = canvas.createChild("Backdrop");
    RectTransform::stretch(backdrop.addComponent<RectTransform>());
    backdrop.addComponent<Image>();
    button("Play", {640.0f, 360.0f});
    world.ui().setKeyboardFocus(true);
    press("down");
    const auto channels = [](std::uint32_t px) {
        return std::array<int, 3>{static_cast<int>(px >> 24), static_cast<int>((px >> 16) & 0xFF),
                                  static_cast<int>((px >> 8) & 0xFF)};
    };
    // Points outside the button's left edge, at its middle.
    const auto at = [&](int outside) {
        return channels(device->readPixels()[360 * 1280 + 640 - 40 - outside]);
    };
    // Distances are counted outward from the button's edge: 1 to 4 must be light, 6 and 7 dark.
    // Point 5, between the two rings, is left unchecked.
    constexpr int kLightPoints = 4;
    constexpr int kDarkFrom = 6;
    constexpr int kDarkTo = 7;
    std::vector<std::array<int, 3>> light;
    for (int frame = 0; frame < 60; ++frame) {
        // The step moves game time on by one fixed frame before drawing. Drawing 60 times without
        // it would show the same moment of the pulse.
        step();
        drawer.draw(world);
        for (int p = kDarkFrom; p <= kDarkTo; ++p) {
            const auto dark = at(p);
            EXPECT_LT(dark[0] + dark[1] + dark[2], 3 * 64) << "frame " << frame << " point " << p;
        }
        for (int p = 1; p <= kLightPoints; ++p) {
            const auto lit = at(p);
            // Just the first channel is held to stay bright. The pulse is measured in the third,
            // which is free to drop.
            EXPECT_GT(lit[0], 192) << "frame " << frame << " point " << p;
        }
        light.push_back(at(1));
    }
    // Compares the third channel of the innermost point over all 60 frames. The results are
    // iterators into `light`, and they must lie more than 64 levels apart.
    const auto [least, most] = std::minmax_element(
        light.begin(), light.end(), [](const auto& a, const auto& b) { return a[2] < b[2]; });
    EXPECT_GT((*most)[2] - (*least)[2], 64) << "the light ring pulses";
}

} // namespace
} // namespace sky
