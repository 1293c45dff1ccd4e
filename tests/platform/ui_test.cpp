/*
 * Feeds pointer events and taps and holds by name straight into the UI and checks which button
 * reacts, then checks where elements are laid out and how a group's alpha is limited. A pointer
 * event gets a UI frame of its own, without the world's frame being run. Pointers find a button by
 * position, taps and holds by name, yet both are held to the same rules about covering and fading.
 * Screens built in a loop are switched off at the end of their round so that they take no part in
 * the next.
 */
#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/canvas_group.hpp"
#include "platform/image.hpp"
#include "platform/rect_transform.hpp"
#include "platform/ui_system.hpp"
#include "support/counting_button.hpp"
#include "support/world_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::Presses;
using test::WorldTest;

class UiTest : public WorldTest {
protected:
    GameObject& canvas = test::canvasObject(world, "HUD");

    // A 100x100 button centred at (x, y) of the 1280x720 canvas, counting what happens to it.
    Button& button(const std::string& name, Vec2 centre, Presses& p, GameObject* parent = nullptr) {
        return test::countingButton(parent ? *parent : canvas, name, centre, {100.0f, 100.0f}, p);
    }
    // One frame of pointer input at canvas points (the window is the canvas's own size here).
    void finger(int id, Vec2 at, bool down) {
        world.input().beginFrame();
        world.ui().beginFrame();
        if (down) {
            world.input().pointerDown(id, at);
        } else {
            world.input().pointerUp(id, at);
        }
        world.ui().process(world.input());
    }
};

// A scene just loaded has not had its first frame yet; what a press reaches has started all
// the same, by pointer and by a replay's tap.
TEST_F(UiTest, APressInTheFirstFrameReachesOnlyStartedComponents) {
    for (const bool byTap : {false, true}) {
        SCOPED_TRACE(byTap ? "replay tap" : "finger");
        std::vector<std::string> log;
        Presses presses;
        {
            // The scope closes before the press, but no frame of the world is run, so the screen's
            // start cannot have come from one.
            World::BuildScope build(world);
            GameObject& screen = canvas.createChild(byTap ? "Tapped" : "Fingered");
            screen.addComponent<test::MomentLog>(log, "screen");
            Button& b = button(byTap ? "TapMe" : "PressMe", {640.0f, 360.0f}, presses, &screen);
            b.onClick = [&log] { log.push_back("click"); };
        }
        if (byTap) {
            world.ui().tap("TapMe");
        } else {
            finger(0, {640.0f, 360.0f}, true);
            finger(0, {640.0f, 360.0f}, false);
        }
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "click");
        // If the start is missing, find returns the end, whose index is the log's size, and the
        // check fails just as it does for a start that comes too late. With 3 entries the click is
        // at index 2, so the start must be at 0 or 1.
        const auto started = std::find(log.begin(), log.end(), "screen.start");
        EXPECT_LT(started - log.begin(), static_cast<long>(log.size()) - 1)
            << "the click came before the screen's start";
        canvas.findChild(byTap ? "Tapped" : "Fingered")->setActive(false);
    }
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsAtOnce) {
    Presses left, jump;
    Button& runLeft = button("RunLeft", {100.0f, 600.0f}, left);
    Button& jumpButton = button("Jump", {1100.0f, 600.0f}, jump);
    // Both fingers land a little off centre but well inside the 100x100 buttons. They go down in
    // different frames, so the first hold also has to last through the second finger's frame.
    finger(1, {110.0f, 590.0f}, true);
    finger(2, {1090.0f, 610.0f}, true);
    EXPECT_TRUE(runLeft.held());
    EXPECT_TRUE(jumpButton.held());
    finger(2, {1090.0f, 610.0f}, false);
    EXPECT_TRUE(runLeft.held()) << "lifting one finger leaves the other's button held";
    EXPECT_FALSE(jumpButton.held());
    EXPECT_EQ(jump.clicked, 1);
    EXPECT_EQ(left.pressed, 1);
    EXPECT_EQ(left.released, 0);
    EXPECT_EQ(world.ui().heldNames(), std::vector<std::string>{"RunLeft"});
}

TEST_F(UiTest, AClickNeedsTheLiftOverTheButton) {
    Presses p;
    button("Pause", {640.0f, 360.0f}, p);
    finger(1, {640.0f, 360.0f}, true);
    // The finger lifts far from the button: the press still ends with a release, but it is no
    // click.
    finger(1, {900.0f, 100.0f}, false);
    EXPECT_EQ(p.pressed, 1);
    EXPECT_EQ(p.released, 1);
    EXPECT_EQ(p.clicked, 0);
    finger(1, {640.0f, 360.0f}, true);
    // Moving while held is allowed. The button reaches from x 590 to 690, so a lift at (660, 370)
    // is still over it and clicks.
    finger(1, {660.0f, 370.0f}, false);
    EXPECT_EQ(p.clicked, 1);
    EXPECT_EQ(world.ui().clickedThisFrame(), std::vector<std::string>{"Pause"});
}

TEST_F(UiTest, TouchTargetsReachBeyondThePicture) {
    Presses p;
    button("Attack", {640.0f, 360.0f}, p).hitPadding = 30.0f;
    // The picture ends 50 points from the centre and the padding adds 30, so touches count up to
    // 80. This one at 75 presses; the one at 85 below does not, and the count stays at 1.
    finger(1, {640.0f + 50.0f + 25.0f, 360.0f}, true);
    EXPECT_EQ(p.pressed, 1);
    finger(1, {640.0f, 360.0f}, false);
    finger(2, {640.0f + 50.0f + 35.0f, 360.0f}, true);
    EXPECT_EQ(p.pressed, 1);
}

TEST_F(UiTest, TheTopmostButtonTakesThePressAndLockedGroupsTakeNone) {
    Presses below, above;
    button("Below", {640.0f, 360.0f}, below);
    // The panel is added after Below, so its button lies on top although both share a centre. The
    // panel has no image and takes no presses itself.
    GameObject& panel = canvas.createChild("Panel");
    RectTransform::stretch(panel.addComponent<RectTransform>());
    CanvasGroup& group = panel.addComponent<CanvasGroup>();
    button("Above", {640.0f, 360.0f}, above, &panel);
    finger(1, {640.0f, 360.0f}, true);
    finger(1, {640.0f, 360.0f}, false);
    EXPECT_EQ(above.clicked, 1);
    EXPECT_EQ(below.clicked, 0);
    // Locking the group takes Above out of the search altogether. The same press now goes to
    // Below, and Above stays at its one earlier click.
    group.interactable = false;
    finger(1, {640.0f, 360.0f}, true);
    finger(1, {640.0f, 360.0f}, false);
    EXPECT_EQ(above.clicked, 1);
    EXPECT_EQ(below.clicked, 1) << "a locked panel lets the press through to what lies below";
}

// A 300x300 picture in the middle of its parent, a pointer target unless told otherwise.
Image& picture(GameObject& parent, const std::string& name) {
    GameObject& o = parent.createChild(name);
    RectTransform::place(o.addComponent<RectTransform>(), {0.5f, 0.5f}, {}, {300.0f, 300.0f});
    return o.addComponent<Image>();
}

// Has a group but no image, so it covers nothing itself; it passes its alpha and group settings on
// to what is put inside.
GameObject& panel(GameObject& parent, float alpha) {
    GameObject& o = parent.createChild("Panel");
    RectTransform::stretch(o.addComponent<RectTransform>());
    o.addComponent<CanvasGroup>().setAlpha(alpha);
    return o;
}

// Whatever lies over a button, or fades it, decides alike whether a finger at its middle, a
// replay's tap and a replay's hold by its name reach it.
TEST_F(UiTest, APointerReachesOnlyAButtonThatIsSeenAndNotCovered) {
    using Build = void (*)(GameObject & screen);
    const Build nothing = [](GameObject&) {};
    struct Case {
        const char* scene;
        Build under;            // laid on the screen before the button
        float buttonGroupAlpha; // of the group the button sits in
        Build over;             // laid on the screen after it
        bool reaches;
    };
    const Case cases[] = {
        {"nothing over it", nothing, 1.0f, nothing, true},
        {"a picture under it", [](GameObject& s) { picture(s, "Backdrop"); }, 1.0f, nothing, true},
        {"its group half faded", nothing, 0.5f, nothing, true},
        {"its group faded out", nothing, 0.0f, nothing, false},
        {"a picture over it", nothing, 1.0f, [](GameObject& s) { picture(s, "Box"); }, false},
        {"a picture that is no target over it", nothing, 1.0f,
         [](GameObject& s) { picture(s, "Icon").raycastTarget = false; }, true},
        {"a switched-off picture over it", nothing, 1.0f,
         [](GameObject& s) { picture(s, "Off").setEnabled(false); }, true},
        {"a faded-out picture over it", nothing, 1.0f,
         [](GameObject& s) { picture(panel(s, 0.0f), "Box"); }, true},
        {"a picture over it in a group that lets pointers through", nothing, 1.0f,
         [](GameObject& s) {
             GameObject& through = panel(s, 1.0f);
             through.getComponent<CanvasGroup>()->blocksRaycasts = false;
             picture(through, "Box");
         },
         true},
    };
    const Vec2 middle{640.0f, 360.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameObject& screen = test::canvasObject(world, c.scene);
        // The order of these calls is the stacking order: what is created later on the same screen
        // lies higher.
        c.under(screen);
        Presses p;
        Button& target = button("Target", middle, p, &panel(screen, c.buttonGroupAlpha));
        c.over(screen);

        // Compares with this case's own button, so finding nothing and finding another button both
        // count as not reached.
        EXPECT_EQ(world.ui().buttonAt(middle) == &target, c.reaches);
        finger(1, middle, true);
        finger(1, middle, false);
        EXPECT_EQ(p.clicked, c.reaches ? 1 : 0) << "a finger";
        world.ui().tap("Target");
        // The clicks add up within a case: one from the finger and a second from the tap, or still
        // none if the button cannot be reached.
        EXPECT_EQ(p.clicked, c.reaches ? 2 : 0) << "a replay's tap";
        world.ui().hold("Target", true);
        EXPECT_EQ(target.held(), c.reaches) << "a replay's hold";
        // Lets go again so that no hold is carried into the next case.
        world.ui().hold("Target", false);
        screen.setActive(false);
    }
}

// A press that is covered or faded before its finger lifts clicks nothing.
TEST_F(UiTest, ALiftOverWhatNoLongerShowsTheButtonClicksNothing) {
    struct Case {
        const char* change;
        void (*apply)(GameObject& cover, CanvasGroup& group);
    };
    const Case cases[] = {
        {"a picture comes over it", [](GameObject& cover, CanvasGroup&) { cover.setActive(true); }},
        {"its group fades out", [](GameObject&, CanvasGroup& group) { group.setAlpha(0.0f); }},
    };
    const Vec2 middle{640.0f, 360.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject& screen = test::canvasObject(world, c.change);
        GameObject& group = panel(screen, 1.0f);
        Presses p;
        button("Target", middle, p, &group);
        // The box is made after the group, so it covers the button once it is switched on. It
        // starts switched off so that the press can get through.
        GameObject& box = picture(screen, "Box").gameObject();
        box.setActive(false);

        finger(1, middle, true);
        // The change falls between the press and the lift. The press has already counted and must
        // still be paired with a release, but whether it clicks is decided by what can be reached
        // at the lift.
        c.apply(box, *group.getComponent<CanvasGroup>());
        finger(1, middle, false);
        EXPECT_EQ(p.pressed, 1);
        EXPECT_EQ(p.released, 1);
        EXPECT_EQ(p.clicked, 0);
        screen.setActive(false);
    }
}

TEST_F(UiTest, ScriptedHoldsAndTapsGoByName) {
    Presses right, menu;
    Button& run = button("RunRight", {1000.0f, 600.0f}, right);
    button("Menu", {640.0f, 360.0f}, menu);
    world.ui().hold("RunRight", true);
    // Holding a button that is already held changes nothing, so a script may repeat the hold every
    // frame and still cause one press.
    world.ui().hold("RunRight", true);
    EXPECT_TRUE(run.held());
    EXPECT_EQ(right.pressed, 1);
    // Ending a hold releases the button without clicking it; for a click by name there is tap.
    world.ui().hold("RunRight", false);
    EXPECT_EQ(right.released, 1);
    EXPECT_EQ(right.clicked, 0);
    world.ui().tap("Menu");
    // A name that no button has is passed over without an error.
    world.ui().tap("NoSuchButton");
    EXPECT_EQ(menu.clicked, 1);
}

TEST_F(UiTest, AHiddenButtonLetsGoAndTakesNoTaps) {
    Presses p;
    Button& b = button("Throw", {640.0f, 360.0f}, p);
    finger(1, {640.0f, 360.0f}, true);
    // The release comes from switching the object off, with no UI frame in between, so the button
    // does not stay held while its finger is still down.
    b.gameObject().setActive(false);
    EXPECT_FALSE(b.held());
    EXPECT_EQ(p.released, 1);
    world.ui().tap("Throw");
    EXPECT_EQ(p.clicked, 0);
}

TEST_F(UiTest, CanvasesScaleWithTheWindowByHeight) {
    GameObject& o = canvas.createChild("Coins");
    RectTransform& r = o.addComponent<RectTransform>();
    // Pinned by its top right corner, 20 points in from the canvas's. The right edge is at 1280 -
    // 20 = 1260, so x is 1060.
    RectTransform::place(r, {1.0f, 0.0f}, {-20.0f, 20.0f}, {200.0f, 50.0f}, {1.0f, 0.0f});
    const Rect at720 = r.rect();
    EXPECT_EQ(at720.x, 1280.0f - 20.0f - 200.0f);
    EXPECT_EQ(at720.y, 20.0f);
    // The scale comes from the height: 1080 / 720 = 1.5. The canvas is then 2340 / 1.5 = 1560
    // points wide and the right edge moves to 1540, while the element's size in points stays the
    // same.
    world.setWindowSize(2340, 1080);
    const Rect wide = r.rect();
    EXPECT_FLOAT_EQ(wide.x + wide.w, 2340.0f / 1.5f - 20.0f)
        << "pinned to the right edge of a wider canvas";
    EXPECT_EQ(wide.h, 50.0f);
}

// Code that moves or turns an element's object moves or turns what is drawn: credits scroll up as
// their y grows, and a card turned about the vertical axis is seen narrower, edge-on at 90.
TEST_F(UiTest, AnElementFollowsItsObjectsPositionAndTurn) {
    GameObject& o = canvas.createChild("Card");
    RectTransform& r = o.addComponent<RectTransform>();
    RectTransform::place(r, {0.0f, 0.0f}, {200.0f, 300.0f}, {100.0f, 160.0f});
    // The object's position is added to the placed one, with y turned round because the canvas
    // counts downward. The centre goes from (200, 300) to (210, 260), and half of the 100x160 size
    // taken off gives the corner (160, 180).
    o.transform().setLocalPosition({10.0f, 40.0f});
    Rect moved = r.rect();
    EXPECT_FLOAT_EQ(moved.x, 160.0f);
    EXPECT_FLOAT_EQ(moved.y, 180.0f) << "y up moves it up the screen";
    struct Case {
        float degrees;
        float width;
    };
    // The width seen is 100 times the cosine of the angle, without its sign: 60 degrees gives 50,
    // and 180 gives the full 100 and not -100. The middle stays at x 210, where the move above put
    // it.
    for (const Case c : {Case{0.0f, 100.0f}, Case{60.0f, 50.0f}, Case{180.0f, 100.0f}}) {
        o.transform().setLocalEulerAngles({0.0f, c.degrees, 0.0f});
        const Rect turned = r.rect();
        EXPECT_NEAR(turned.w, c.width, 1e-3f) << c.degrees;
        EXPECT_NEAR(turned.x + turned.w / 2.0f, 210.0f, 1e-3f) << "turns about its middle";
    }
    o.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    // The cosine of 90 degrees does not come out as exactly zero in floating point, hence the
    // small tolerance.
    EXPECT_NEAR(r.rect().w, 0.0f, 1e-3f);
}

TEST(CanvasGroupTest, AlphaIsHeldWithinZeroAndOne) {
    CanvasGroup g;
    // One value above the range, one below and one inside it: the first two are pulled to the
    // nearest limit, and 0.4 is kept as it is.
    for (const auto& [set, expected] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        g.setAlpha(set);
        EXPECT_FLOAT_EQ(g.alpha(), expected);
    }
}

} // namespace
} // namespace sky
