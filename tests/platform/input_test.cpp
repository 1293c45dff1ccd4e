/*
 * Checks the input state that the game polls, first by feeding it directly and then through SDL
 * events. Keys, buttons, sticks and pointers are each reported per device and merged into held
 * states, one-frame down and up edges, and axes of -1, 0 or 1. beginFrame() marks the frame
 * boundary: it ends the edges and drops lifted fingers, so where a test calls it decides what the
 * next expectation sees. The SDL tests queue events, let SdlInput translate them, and read the
 * same Input.
 */
#include "platform/input.hpp"
#include "platform/sdl_input.hpp"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using KeyHold = std::pair<std::string_view, Device>;

// One row: what is held on which device, where the stick stands, and the two axis values that must
// come out. Positive y is up, for the stick as for the result.
struct AxisCase {
    std::string name;
    std::vector<KeyHold> keys;
    float stickX = 0.0f;
    float stickY = 0.0f;
    float horizontal = 0.0f;
    float vertical = 0.0f;
};

// Each source counts as -1, 0 or 1 and the result never leaves that range: right key plus stick at
// 0.8 gives 1, not 2, and right key against stick at -0.8 gives 0. A stick counts only beyond 0.5,
// so exactly 0.5 is still rest.
TEST(InputAxis, CombinesKeysAndSticks) {
    constexpr Device kKeyboard = Device::KeyboardMouse;
    constexpr Device kPad = Device::Gamepad;
    const std::vector<AxisCase> cases = {
        {"nothing", {}, 0, 0, 0, 0},
        {"right arrow", {{"right", kKeyboard}}, 0, 0, 1, 0},
        {"a key", {{"a", kKeyboard}}, 0, 0, -1, 0},
        {"w key", {{"w", kKeyboard}}, 0, 0, 0, 1},
        {"down arrow", {{"down", kKeyboard}}, 0, 0, 0, -1},
        {"left and right cancel", {{"left", kKeyboard}, {"d", kKeyboard}}, 0, 0, 0, 0},
        {"up and s cancel", {{"up", kKeyboard}, {"s", kKeyboard}}, 0, 0, 0, 0},
        {"d-pad left", {{"left", kPad}}, 0, 0, -1, 0},
        {"d-pad and arrow together", {{"up", kPad}, {"up", kKeyboard}}, 0, 0, 0, 1},
        {"stick past the threshold", {}, 0.6f, -0.9f, 1, -1},
        {"stick at the threshold", {}, 0.5f, -0.5f, 0, 0},
        {"stick fully left and up", {}, -1.0f, 1.0f, -1, 1},
        {"key and stick agree", {{"d", kKeyboard}}, 0.8f, 0, 1, 0},
        {"key and stick oppose", {{"right", kKeyboard}}, -0.8f, 0, 0, 0},
        {"key with a resting stick", {{"s", kKeyboard}}, 0.1f, 0.3f, 0, -1},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        // The device goes in with each key, so the row holding "up" on both pad and keyboard has
        // two separate holds on one name, which still add up to 1.
        for (const auto& [key, device] : c.keys) {
            input.setKey(key, true, device);
        }
        input.setAxisSource("Horizontal", Device::Gamepad, c.stickX);
        input.setAxisSource("Vertical", Device::Gamepad, c.stickY);
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical);
    }
}

// One control seen three ways: a plain key, a button through its bound key, a button directly.
struct ControlCase {
    std::string name;
    // Called with true to press and false to lift.
    std::function<void(Input&, bool)> set;
    std::function<bool(const Input&)> held;
    std::function<bool(const Input&)> down;
    std::function<bool(const Input&)> up;
};

// GoogleTest accepts only letters, digits and underscores in these names, so a ControlCase must
// not be named with spaces.
std::string controlName(const testing::TestParamInfo<ControlCase>& info) {
    return info.param.name;
}

// Runs the same edge tests against each way of driving a control, so a key and a button cannot
// drift apart in when they report down and up.
class InputEdges : public testing::TestWithParam<ControlCase> {
protected:
    // Holds all three flags together so that one comparison checks them at once, and a failure
    // cannot hide an unexpected up behind a correct down.
    struct Seen {
        bool held, down, up;
        bool operator==(const Seen&) const = default;
    };

    Seen seen() const {
        return {GetParam().held(input_), GetParam().down(input_), GetParam().up(input_)};
    }
    void press() { GetParam().set(input_, true); }
    void lift() { GetParam().set(input_, false); }

    Input input_;
};

// Follows one press over four frames: down in the first, only held in the second, up in the third,
// nothing in the fourth. The second press() comes without a lift and must not raise down again.
TEST_P(InputEdges, DownAndUpLastOneFrame) {
    input_.beginFrame();
    press();
    EXPECT_EQ(seen(), (Seen{true, true, false}));
    input_.beginFrame();
    EXPECT_EQ(seen(), (Seen{true, false, false}));
    press();
    EXPECT_EQ(seen(), (Seen{true, false, false})) << "pressing a held control is no new press";
    input_.beginFrame();
    lift();
    EXPECT_EQ(seen(), (Seen{false, false, true}));
    input_.beginFrame();
    EXPECT_EQ(seen(), (Seen{false, false, false}));
}

// A tap shorter than a frame ends up not held, yet both edges must stay readable until the next
// beginFrame(), or quick taps would be lost.
TEST_P(InputEdges, PressAndReleaseInOneFrameReportBoth) {
    input_.beginFrame();
    press();
    lift();
    EXPECT_EQ(seen(), (Seen{false, true, true}));
    input_.beginFrame();
    EXPECT_EQ(seen(), (Seen{false, false, false}));
}

TEST_P(InputEdges, ReleaseAndPressInOneFrameReportBoth) {
    // Pressed before the frame starts, so the frame opens with the control held. Lifting and
    // pressing again then sets both edges and leaves it held.
    press();
    input_.beginFrame();
    lift();
    press();
    EXPECT_EQ(seen(), (Seen{true, true, true}));
}

// The second case sets key J but reads button Fire1, so it covers the route from a key to its
// button; the third sets the button itself from the pad.
INSTANTIATE_TEST_SUITE_P(
    InputControls, InputEdges,
    testing::Values(ControlCase{"SpaceKey", [](Input& in, bool d) { in.setKey("space", d); },
                                [](const Input& in) { return in.GetKey("space"); },
                                [](const Input& in) { return in.GetKeyDown("space"); },
                                [](const Input& in) { return in.GetKeyUp("space"); }},
                    ControlCase{"Fire1FromJ", [](Input& in, bool d) { in.setKey("j", d); },
                                [](const Input& in) { return in.GetButton("Fire1"); },
                                [](const Input& in) { return in.GetButtonDown("Fire1"); },
                                [](const Input& in) { return in.GetButtonUp("Fire1"); }},
                    ControlCase{
                        "Fire2FromPad",
                        [](Input& in, bool d) { in.setButton("Fire2", d, Device::Gamepad); },
                        [](const Input& in) { return in.GetButton("Fire2"); },
                        [](const Input& in) { return in.GetButtonDown("Fire2"); },
                        [](const Input& in) { return in.GetButtonUp("Fire2"); }}),
    controlName);

class InputSources : public testing::Test {
protected:
    Input input_;
};

// The stick and the key are separate sources of one axis. First the stick goes back to 0 while the
// key holds, then the key lifts while the stick holds, and neither may clear the other's share.
TEST_F(InputSources, StickReturningToRestKeepsTheHeldKey) {
    input_.setKey("right", true);
    input_.setAxisSource("Horizontal", Device::Gamepad, 1.0f);
    input_.setAxisSource("Horizontal", Device::Gamepad, 0.0f);
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 1.0f);
    input_.setAxisSource("Horizontal", Device::Gamepad, 1.0f);
    input_.setKey("right", false);
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 1.0f);
}

// A key is up only when the last device holding it lets go. The pad's release comes first and must
// leave no trace; the keyboard's then gives the up edge.
TEST_F(InputSources, GamepadLettingGoKeepsTheKeyboardsKey) {
    input_.setKey("space", true, Device::KeyboardMouse);
    input_.setKey("space", true, Device::Gamepad);
    input_.beginFrame();
    input_.setKey("space", false, Device::Gamepad);
    EXPECT_TRUE(input_.GetKey("space"));
    EXPECT_FALSE(input_.GetKeyUp("space"));
    input_.setKey("space", false, Device::KeyboardMouse);
    EXPECT_TRUE(input_.GetKeyUp("space"));
}

// Fire1 is held three ways here: J, left ctrl and the mouse. Two of them let go and the button
// must show neither a release nor an up until the third does. Fire2 is checked to stay out of it.
TEST_F(InputSources, ButtonStaysHeldWhileAnyOfItsKeysIs) {
    input_.setKey("j", true);
    input_.setKey("left ctrl", true);
    input_.setButton("Fire1", true); // the mouse
    input_.beginFrame();
    input_.setKey("j", false);
    input_.setButton("Fire1", false);
    EXPECT_TRUE(input_.GetButton("Fire1"));
    EXPECT_FALSE(input_.GetButtonUp("Fire1"));
    input_.setKey("left ctrl", false);
    EXPECT_FALSE(input_.GetButton("Fire1"));
    EXPECT_TRUE(input_.GetButtonUp("Fire1"));
    EXPECT_FALSE(input_.GetButton("Fire2"));
}

// useKeyDown() takes away only the down edge, so one press cannot be acted on twice in a frame.
// The hold remains, which is why the release still reports an up.
TEST_F(InputSources, AUsedPressStaysHeldButIsNoLongerDown) {
    input_.setKey("return", true);
    input_.setKey("space", true, Device::Gamepad);
    input_.useKeyDown("return");
    EXPECT_TRUE(input_.GetKey("return"));
    EXPECT_FALSE(input_.GetKeyDown("return"));
    EXPECT_TRUE(input_.GetKeyDown("space")) << "only the key named";
    input_.beginFrame();
    input_.setKey("return", false);
    EXPECT_TRUE(input_.GetKeyUp("return"));
    input_.setKey("return", true);
    EXPECT_TRUE(input_.GetKeyDown("return")) << "the next press is fresh";
}

// Names must match exactly, including case: "Space" and "fire1" are refused, and so is "ctrl"
// where "left ctrl" is the known name. Readers and setters both throw, so a misspelt name fails
// loudly and does not read as a control at rest.
TEST_F(InputSources, UnknownNamesThrow) {
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"GetKey Space", [&] { (void)input_.GetKey("Space"); }},
        {"GetKeyDown ctrl", [&] { (void)input_.GetKeyDown("ctrl"); }},
        {"GetButton Jump", [&] { (void)input_.GetButton("Jump"); }},
        {"GetButtonUp fire1", [&] { (void)input_.GetButtonUp("fire1"); }},
        {"GetAxisRaw horizontal", [&] { (void)input_.GetAxisRaw("horizontal"); }},
        {"setKey empty", [&] { input_.setKey("", true); }},
        {"setButton Submit", [&] { input_.setButton("Submit", true); }},
        {"setAxisSource X", [&] { input_.setAxisSource("X", Device::Gamepad, 1.0f); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(), std::invalid_argument);
    }
}

TEST_F(InputSources, LastDeviceFollowsTheLatestInput) {
    // The steps share one Input and run in order, so each expected device depends on the steps
    // before it. Step 0 moves the stick by 0.2, too little to count, and the starting device
    // remains. Step 6 is a release on the pad, which does not count as use, so Touch from step 5
    // stays.
    const std::vector<std::pair<std::function<void()>, Device>> steps = {
        {[&] { input_.setAxisSource("Horizontal", Device::Gamepad, 0.2f); }, Device::KeyboardMouse},
        {[&] { input_.setAxisSource("Vertical", Device::Gamepad, -0.9f); }, Device::Gamepad},
        {[&] {
             input_.pointerDown(4, {10, 10});
         },
         Device::Touch},
        {[&] { input_.setKey("space", true, Device::Gamepad); }, Device::Gamepad},
        {[&] {
             input_.pointerMove(Input::kMouseId, {5, 5});
         },
         Device::KeyboardMouse},
        {[&] {
             input_.pointerMove(4, {12, 10});
         },
         Device::Touch},
        {[&] { input_.setKey("space", false, Device::Gamepad); }, Device::Touch},
        {[&] { input_.setButton("Fire1", true); }, Device::KeyboardMouse},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].first();
        EXPECT_EQ(input_.lastDevice(), steps[i].second);
    }
}

// With fingers 5 and 9 down, the one that came first wins. Once 5 lifts, 9 is the only held
// finger; once both are lifted, 5 is again first in the list. The next frame drops them and the
// hovering mouse is what remains.
TEST_F(InputSources, PrimaryPointerPrefersHeldFingersThenLiftedOnesThenTheMouse) {
    EXPECT_FALSE(input_.primaryPointer());
    input_.pointerMove(Input::kMouseId, {1, 2});
    EXPECT_EQ(input_.primaryPointer()->id, Input::kMouseId);
    EXPECT_FALSE(input_.primaryPointer()->down) << "a hovering mouse is listed, not down";
    input_.pointerDown(5, {10, 10});
    input_.pointerDown(9, {20, 20});
    EXPECT_EQ(input_.primaryPointer()->id, 5);
    input_.beginFrame();
    input_.pointerUp(5, {11, 10});
    EXPECT_EQ(input_.primaryPointer()->id, 9);
    input_.pointerUp(9, {21, 20});
    EXPECT_EQ(input_.primaryPointer()->id, 5) << "a lone tap is still seen in its lifting frame";
    input_.beginFrame();
    EXPECT_EQ(input_.primaryPointer()->id, Input::kMouseId);
    ASSERT_EQ(input_.pointers().size(), 1u);
}

// Holds space on two devices, so letting go has to clear every device's share, not just one. Fire2
// is held through K and must report its up as well.
TEST_F(InputSources, ReleaseAllLetsGoOfEverythingOnce) {
    input_.setKey("space", true);
    input_.setKey("space", true, Device::Gamepad);
    input_.setKey("k", true);
    input_.setButton("Fire1", true, Device::Gamepad);
    input_.setAxisSource("Horizontal", Device::Gamepad, -1.0f);
    input_.pointerDown(Input::kMouseId, {3, 3});
    input_.pointerDown(2, {8, 8});
    input_.beginFrame();

    input_.releaseAll();
    EXPECT_FALSE(input_.GetKey("space"));
    EXPECT_TRUE(input_.GetKeyUp("space"));
    EXPECT_TRUE(input_.GetKeyUp("k"));
    EXPECT_TRUE(input_.GetButtonUp("Fire1"));
    EXPECT_TRUE(input_.GetButtonUp("Fire2"));
    // A key that was not held gets no up edge from the release.
    EXPECT_FALSE(input_.GetKeyUp("escape"));
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0.0f);
    // Finger and mouse are both still listed in this frame, so readers can see them lift.
    for (const Pointer& pointer : input_.pointers()) {
        EXPECT_FALSE(pointer.down);
        EXPECT_TRUE(pointer.releasedThisFrame);
    }

    input_.beginFrame();
    // The finger leaves the list with the new frame, while the mouse stays because it can hover.
    ASSERT_EQ(input_.pointers().size(), 1u);
    EXPECT_EQ(input_.pointers()[0].id, Input::kMouseId);
    // The late key-ups of the devices must not disturb a fresh press.
    input_.setKey("space", false, Device::Gamepad);
    input_.setKey("space", true);
    EXPECT_TRUE(input_.GetKeyDown("space"));
    input_.setKey("space", false);
    EXPECT_FALSE(input_.GetKey("space"));
}

// SDL's event layer, with the dummy video driver; subsystems are counted, so this nests with
// any other user in the process.
class SdlSession {
public:
    // Start and quit must name the same set, since SDL counts each subsystem by itself.
    static constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    SdlSession() : ok_(SDL_InitSubSystem(kSystems) == 0) {}
    ~SdlSession() { SDL_QuitSubSystem(kSystems); }
    // A copy would quit the subsystems a second time and upset SDL's count for other users.
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Joins a real SDL event queue to SdlInput and Input. Tests build events by hand, push them and
// call pump(), whose count tells whether SdlInput used them or passed them over.
class InputSdl : public testing::Test {
protected:
    static constexpr Vec2 kWindow{800, 600};

    void SetUp() override {
        ASSERT_TRUE(session_.ok()) << SDL_GetError();
        // Clears whatever starting SDL has queued, so the counts the tests compare cover only
        // their own events.
        pump();
    }

    // SDL_PushEvent copies the event and returns 1 when it was queued; 0 would mean that an event
    // filter dropped it. A failed ASSERT leaves only this helper, not the test that called it.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // Hands every queued event to SdlInput; returns how many it used.
    int pump() {
        int used = 0;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            used += sdl_.handle(event, kWindow) ? 1 : 0;
        }
        return used;
    }

    // SDL gives finger positions as fractions of the window, not pixels. In the 800 by 600 window,
    // (0.25, 0.5) must arrive as (200, 300).
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }

    // Unlike fingers, mouse positions are in window pixels already. SDL puts SDL_TOUCH_MOUSEID in
    // which when it made the mouse event out of a touch.
    static SDL_Event mouseButton(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.which = which;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    // Sets only the scancode, which stands for the key's place on the board; the layout's keycode
    // stays zero. A repeat other than 0 marks an event sent because the key is being held.
    static SDL_Event key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        return event;
    }

    // The order of these three matters: members are built top down and destroyed bottom up, so SDL
    // is running and input_ exists for as long as sdl_ does.
    SdlSession session_;
    Input input_;
    SdlInput sdl_{input_};
};

TEST_F(InputSdl, TwoFingersAreTrackedApart) {
    push(finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f));
    push(finger(SDL_FINGERDOWN, 7, 0.75f, 0.25f));
    EXPECT_EQ(pump(), 2);
    ASSERT_EQ(input_.pointers().size(), 2u);
    EXPECT_EQ(input_.pointers()[0].id, 3);
    EXPECT_EQ(input_.pointers()[0].window, (Vec2{200, 300}));
    EXPECT_EQ(input_.pointers()[1].id, 7);
    EXPECT_EQ(input_.pointers()[1].window, (Vec2{600, 150}));
    EXPECT_TRUE(input_.pointers()[1].pressedThisFrame);
    EXPECT_EQ(input_.lastDevice(), Device::Touch);

    input_.beginFrame();
    // Finger 7 moves while finger 3 lifts in the same frame. The lifted one keeps its place in the
    // list until the next beginFrame(), but the held one becomes primary.
    push(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 3, 0.25f, 0.5f));
    pump();
    ASSERT_EQ(input_.pointers().size(), 2u);
    EXPECT_FALSE(input_.pointers()[0].down);
    EXPECT_TRUE(input_.pointers()[0].releasedThisFrame);
    EXPECT_TRUE(input_.pointers()[1].down);
    EXPECT_FALSE(input_.pointers()[1].pressedThisFrame);
    EXPECT_EQ(input_.pointers()[1].window, (Vec2{400, 300}));
    EXPECT_EQ(input_.primaryPointer()->id, 7);

    input_.beginFrame();
    ASSERT_EQ(input_.pointers().size(), 1u);
    EXPECT_EQ(input_.pointers()[0].id, 7);
}

TEST_F(InputSdl, MouseEventsMadeFromTouchesAreRefused) {
    // SDL can send a mouse event alongside a touch. Using both would count one tap twice and fire
    // a button the player did not press.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 10, 10));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.which = SDL_TOUCH_MOUSEID;
    push(motion);
    EXPECT_EQ(pump(), 0);
    EXPECT_TRUE(input_.pointers().empty());
    EXPECT_FALSE(input_.GetButton("Fire1"));

    // Device 0 is not the touch id, so these are used. Two buttons share the one mouse pointer and
    // drive a fire button each.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 20));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 10, 20));
    EXPECT_EQ(pump(), 2);
    ASSERT_EQ(input_.pointers().size(), 1u);
    EXPECT_EQ(input_.pointers()[0].id, Input::kMouseId);
    EXPECT_TRUE(input_.pointers()[0].down);
    EXPECT_EQ(input_.pointers()[0].window, (Vec2{10, 20}));
    EXPECT_TRUE(input_.GetButtonDown("Fire1"));
    EXPECT_TRUE(input_.GetButtonDown("Fire2"));
}

// Several places can share one name: Android's back key reads as "escape" and the keypad's enter
// as "return".
TEST_F(InputSdl, KeysAreNamedByPosition) {
    const std::vector<std::pair<SDL_Scancode, std::string_view>> cases = {
        {SDL_SCANCODE_A, "a"},
        {SDL_SCANCODE_Z, "z"},
        {SDL_SCANCODE_SPACE, "space"},
        {SDL_SCANCODE_AC_BACK, "escape"},
        {SDL_SCANCODE_KP_ENTER, "return"},
        {SDL_SCANCODE_F11, "f11"},
        {SDL_SCANCODE_LCTRL, "left ctrl"},
        {SDL_SCANCODE_BACKSPACE, "backspace"},
    };
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(std::string(name));
        // Ends the edges of the pass before, so each key is judged on its own events.
        input_.beginFrame();
        push(key(SDL_KEYDOWN, code));
        EXPECT_EQ(pump(), 1);
        EXPECT_TRUE(input_.GetKeyDown(name));
        push(key(SDL_KEYUP, code));
        pump();
        EXPECT_TRUE(input_.GetKeyUp(name));
    }
    // F1 has no name in Input, so the event must be passed over without throwing.
    push(key(SDL_KEYDOWN, SDL_SCANCODE_F1));
    EXPECT_EQ(pump(), 0);
}

// The settings moved the jump to X and the pause to Q: the keys reach the game as those actions,
// and Android's back key stays the way back whatever the pause's key is.
TEST_F(InputSdl, ReboundKeysReachTheGameAsTheirActions) {
    ControlBindings bindings;
    bindings.bindKey(Action::Jump, "x");
    bindings.bindKey(Action::Pause, "q");
    input_.setBindings(bindings);
    struct Case {
        SDL_Scancode code;
        std::string_view seen;    // the Input name that goes down
        std::string_view notSeen; // one that does not
    };
    // X and Q arrive under the names of the actions they now drive, and must not also appear under
    // their own. D was not rebound and keeps its meaning.
    for (const Case& c :
         {Case{SDL_SCANCODE_X, "space", "x"}, Case{SDL_SCANCODE_Q, "escape", "q"},
          Case{SDL_SCANCODE_AC_BACK, "escape", "space"}, Case{SDL_SCANCODE_D, "d", "space"}}) {
        SCOPED_TRACE(std::string(c.seen));
        input_.beginFrame();
        push(key(SDL_KEYDOWN, c.code));
        EXPECT_EQ(pump(), 1);
        EXPECT_TRUE(input_.GetKeyDown(c.seen));
        EXPECT_FALSE(input_.GetKey(c.notSeen));
        push(key(SDL_KEYUP, c.code));
        pump();
        EXPECT_TRUE(input_.GetKeyUp(c.seen));
    }
    // The keys that jump and pause were moved away from must no longer do either.
    for (const SDL_Scancode left : {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}) {
        input_.beginFrame();
        push(key(SDL_KEYDOWN, left));
        pump();
        EXPECT_FALSE(input_.GetKeyDown("space"));
        EXPECT_FALSE(input_.GetKeyDown("escape"));
    }
}

// Untaken, SDL lets Android's back key close the game, even from inside a level.
TEST_F(InputSdl, AndroidsBackKeyIsTakenForTheGame) {
    // The fixture's own SdlInput was built before this, so the hint is put back to 0 first; only
    // the construction below can then turn it on.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "0");
    Input input;
    const SdlInput taking(input);
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, SDL_FALSE));
}

// A key-up can go to another window once focus is gone, so losing focus has to release what is
// held. The key may still be physically down and repeating; a repeat must not bring the hold back
// without a fresh press.
TEST_F(InputSdl, FocusLossReleasesKeysAndRepeatsDoNotPressThemAgain) {
    push(key(SDL_KEYDOWN, SDL_SCANCODE_D));
    pump();
    ASSERT_EQ(input_.GetAxisRaw("Horizontal"), 1.0f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    EXPECT_EQ(pump(), 1);
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0.0f);
    push(key(SDL_KEYDOWN, SDL_SCANCODE_D, 1));
    pump();
    EXPECT_FALSE(input_.GetKey("d"));
}

// Drives a controller that exists only inside SDL, so the whole path from device to Input runs
// without hardware. The test changes its state step by step and finally detaches it with controls
// still held.
TEST_F(InputSdl, VirtualControllerMovesAxesAndPressesKeys) {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Attaching queues a device event, and SdlInput opens the controller on handling it.
    // SDL_JoystickFromInstanceID finds only opened joysticks, so the lookup below depends on this
    // pump.
    pump();
    ASSERT_EQ(sdl_.openControllers(), 1u);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // Values set on a virtual joystick take effect at SDL's next update, which queues the events
    // that pump() then hands on. Without this call the setters change nothing the test can see.
    const auto update = [&] {
        SDL_GameControllerUpdate();
        pump();
    };

    input_.beginFrame();
    // SDL's axes reach 32767, so 30000 is about 0.92 and well past the 0.5 threshold. Its y grows
    // downward, so -30000 has to come out as +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    update();
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(input_.GetAxisRaw("Vertical"), 1.0f) << "stick pushed away from the player is up";
    EXPECT_EQ(input_.lastDevice(), Device::Gamepad);

    // About 0.24 of full travel, which counts as rest, so only the d-pad pressed below can move
    // the horizontal axis.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 8000);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    update();
    EXPECT_TRUE(input_.GetKeyDown("space"));
    EXPECT_TRUE(input_.GetButtonDown("Fire1"));
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), -1.0f) << "the d-pad alone, the stick is at rest";

    input_.beginFrame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    update();
    EXPECT_TRUE(input_.GetKeyUp("space"));

    // Unplugged with X still down: no button-up ever comes, so removal lets go.
    input_.beginFrame();
    // X, d-pad left and the stick's y at -30000 are all still in force here. Removal must clear
    // each of them, or the game would go on running and striking with no pad attached.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(sdl_.openControllers(), 0u);
    EXPECT_TRUE(input_.GetButtonUp("Fire1"));
    EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input_.GetAxisRaw("Vertical"), 0.0f);
}

} // namespace
} // namespace sky
