/*
 * Checks how physical keys and pad buttons pass through the control bindings before the game reads
 * them as named keys, buttons and axes. One table presses a single control under various bindings
 * and asks what the game sees. The other tests cover what happens around a press: bindings changed
 * while a key is held, a pad unplugged, a press captured for the settings, and input that is set
 * by action name and skips the bindings.
 */
#include "platform/input.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

// A physical key or pad button pressed with some actions rebound: what the game then reads.
struct PhysicalCase {
    // Becomes the trace text, so a failing row can be told from its neighbours.
    std::string name;
    // Edits a default set of bindings before the press; it may leave them alone.
    std::function<void(ControlBindings&)> rebind;
    Device device;
    std::string physical;
    // Asked in the same frame as the press, so it may test for a fresh press and not just a held
    // one.
    std::function<bool(const Input&)> seen;
};

bool jumps(const Input& in) {
    return in.GetKeyDown("space");
}
bool strikes(const Input& in) {
    return in.GetButtonDown("Fire1");
}
bool runsLeft(const Input& in) {
    return in.GetAxisRaw("Horizontal") < 0.0f;
}
// Looks at both fire buttons, jump, escape and both axes, so a press that lands on the wrong
// action is caught as well as one that still does its old job.
bool nothing(const Input& in) {
    return !in.GetKeyDown("space") && !in.GetButtonDown("Fire1") && !in.GetButtonDown("Fire2") &&
           !in.GetKeyDown("escape") && in.GetAxisRaw("Horizontal") == 0.0f &&
           in.GetAxisRaw("Vertical") == 0.0f;
}

TEST(InputPhysicalKeys, DriveWhatTheBindingsMakeOfThem) {
    const auto none = [](ControlBindings&) {};
    const auto jumpOnX = [](ControlBindings& b) { b.bindKey(Action::Jump, "x"); };
    // J strikes by default, so this binding takes a key that is in use. The jump's old key, space,
    // then strikes in exchange.
    const auto jumpOnJ = [](ControlBindings& b) { b.bindKey(Action::Jump, "j"); };
    const auto jumpOnA = [](ControlBindings& b) { b.bindKey(Action::Jump, "a"); };
    const auto padJumpOnY = [](ControlBindings& b) { b.bindPadButton(Action::Jump, "y"); };
    constexpr Device kKeys = Device::KeyboardMouse;
    constexpr Device kPad = Device::Gamepad;
    const std::vector<PhysicalCase> cases = {
        {"space jumps on a fresh install", none, kKeys, "space", jumps},
        {"J strikes on a fresh install", none, kKeys, "j", strikes},
        {"the pad's A jumps on a fresh install", none, kPad, "a", jumps},
        {"the pad's X strikes on a fresh install", none, kPad, "x", strikes},
        {"the bound key jumps", jumpOnX, kKeys, "x", jumps},
        {"the key moved away from does nothing", jumpOnX, kKeys, "space", nothing},
        {"a swapped key drives the other action", jumpOnJ, kKeys, "space", strikes},
        {"a second key taken by an action drives only it", jumpOnA, kKeys, "a", jumps},
        {"a second key left alone keeps its meaning", jumpOnX, kKeys, "a", runsLeft},
        {"left ctrl still strikes", jumpOnJ, kKeys, "left ctrl", strikes},
        {"the bound pad button jumps", padJumpOnY, kPad, "y", jumps},
        {"the pad button moved away from does nothing", padJumpOnY, kPad, "a", nothing},
        {"a pad button bound to nothing does nothing", none, kPad, "right shoulder", nothing},
        {"the keyboard's binding is not the pad's", jumpOnX, kPad, "x", strikes},
    };
    // Each row gets a new Input and new bindings, so no held key or rebinding carries over to the
    // next.
    for (const PhysicalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        ControlBindings bindings;
        c.rebind(bindings);
        input.setBindings(bindings);
        if (c.device == kPad) {
            input.setPadButton(c.physical, true);
        } else {
            input.setPhysicalKey(c.physical, true);
        }
        EXPECT_TRUE(c.seen(input));
        // Holds for presses that drive nothing too: the right shoulder has no action here, yet the
        // pad becomes the last device.
        EXPECT_EQ(input.lastDevice(), c.device);
    }
}

TEST(InputPhysicalKeys, AKeyLetsGoOfWhatItHeldThoughTheBindingsChanged) {
    Input input;
    input.setPhysicalKey("space", true);
    ControlBindings bindings;
    bindings.bindKey(Action::Jump, "x");
    input.setBindings(bindings);
    input.beginFrame();
    // The press held "space" under the old bindings, while the new ones give the physical space
    // bar no jump. Looking the release up in the new bindings would leave the jump held.
    input.setPhysicalKey("space", false);
    EXPECT_FALSE(input.GetKey("space"));
    EXPECT_TRUE(input.GetKeyUp("space"));
}

TEST(InputPhysicalKeys, AnUnpluggedPadLetsGoOfItsButtonsOnly) {
    Input input;
    input.setPadButton("x", true);
    input.setPadButton("dpad up", true);
    // K holds Fire2 from the keyboard, which has to survive the pad's release.
    input.setPhysicalKey("k", true);
    input.releasePadButtons();
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(input.GetButton("Fire2"));
}

// The settings wait for a key: the Escape being bound must not also go back.
TEST(InputCapture, APressIsKeptInsteadOfActingAndReleasesStillAct) {
    Input input;
    input.setPhysicalKey("return", true); // the press that opened the wait
    input.startCapture();
    input.beginFrame();
    // Return went down before the capture began, so it is not what the wait is for.
    EXPECT_FALSE(input.takeCapture());
    // Releases pass through during a capture; otherwise the key that opened the wait would stay
    // held.
    input.setPhysicalKey("return", false);
    EXPECT_FALSE(input.GetKey("return"));
    input.setPhysicalKey("escape", true);
    input.setPhysicalKey("space", true); // a second press in the same frame goes nowhere
    EXPECT_FALSE(input.GetKeyDown("escape"));
    EXPECT_FALSE(input.GetKeyDown("space"));
    // Taking the catch also ends the wait, as capturing() shows below.
    const auto caught = input.takeCapture();
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->name, "escape");
    EXPECT_EQ(caught->device, Device::KeyboardMouse);
    EXPECT_FALSE(input.capturing());
    // The caught key's release and the next press act as usual again.
    input.beginFrame();
    input.setPhysicalKey("escape", false);
    // The game never saw this key go down, so its release must not report an up either.
    EXPECT_FALSE(input.GetKeyUp("escape"));
    input.setPhysicalKey("escape", true);
    EXPECT_TRUE(input.GetKeyDown("escape"));
}

TEST(InputCapture, APadButtonIsCaughtWithItsDeviceAndAStoppedWaitCatchesNothing) {
    Input input;
    input.startCapture();
    input.setPadButton("y", true);
    const auto caught = input.takeCapture();
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->name, "y");
    EXPECT_EQ(caught->device, Device::Gamepad);

    // Stopping hands the next press back to the game and leaves nothing to take.
    input.startCapture();
    input.stopCapture();
    input.setPhysicalKey("space", true);
    EXPECT_TRUE(input.GetKeyDown("space"));
    EXPECT_FALSE(input.takeCapture());
}

// Replays and the demo player hold the action names, which no rebinding touches.
TEST(InputPhysicalKeys, NamedKeysStayTheActions) {
    Input input;
    ControlBindings bindings;
    bindings.bindKey(Action::Jump, "x");
    bindings.bindKey(Action::RunRight, "l");
    input.setBindings(bindings);
    // setKey takes the name the game reads, not a physical key, so the jump moved to X still
    // answers to "space" here.
    input.setKey("space", true);
    input.setKey("right", true);
    EXPECT_TRUE(input.GetKeyDown("space"));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
}

} // namespace
} // namespace sky
