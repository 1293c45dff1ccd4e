/*
 * Steps a World through single frames and checks which component callbacks run, in what order, and
 * which objects can still be found afterwards. The callback cases hand one shared string log to
 * components that append to it, then compare the whole sequence, so a missing, extra or misplaced
 * call fails alike. The log is often cleared after a set-up frame so that only the calls under
 * test remain. Later cases query the world directly by name, id and tag, and the last one checks
 * how child transforms derive from their parent.
 */
#include "platform/world.hpp"
#include "support/world_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::MomentLog;
using test::WorldTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RoutineLogger : public Component {
public:
    explicit RoutineLogger(std::vector<std::string>& log) : log_(log) {}
    void start() override { startRoutine(tick()); }

private:
    // Suspends before each entry, so one resume writes one "routine". Without the wait the endless
    // loop would never hand control back to the frame.
    Routine tick() {
        for (;;) {
            co_await NextFrame{};
            log_.push_back("routine");
        }
    }
    std::vector<std::string>& log_;
};

// Looks its sibling up in awake, which only works when the whole object exists by then.
class NeedsSibling : public Component {
public:
    bool foundSibling = false;
    void awake() override { foundSibling = getComponent<MomentLog>() != nullptr; }
};

class LifecycleTest : public WorldTest {
protected:
    // Shared by all components of a test, so calls on different objects show up as one interleaved
    // sequence.
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, AFrameRunsFixedStepsThenUpdatesThenRoutinesThenAfterFrameSteps) {
    GameObject& a = world.createObject("a");
    a.addComponent<MomentLog>(log, "a");
    a.addComponent<RoutineLogger>(log);
    // The first frame uses up the one-time start calls and brings the routine to its wait; after
    // the clear, the log holds just what an ordinary frame does.
    frames(1);
    log.clear();
    frames(1);
    EXPECT_THAT(log, ElementsAre("a.fixed", "a.update", "routine", "a.late"));
}

TEST_F(LifecycleTest, ASceneIsCreatedWholeBeforeAnythingStarts) {
    world.registerScene("Two", [this](World& w) {
        w.createObject("a").addComponent<MomentLog>(log, "a");
        w.createObject("b").addComponent<MomentLog>(log, "b");
    });
    world.loadScene("Two");
    world.applyPendingSceneLoad();
    frames(1);
    // Awake and enable run object by object in creation order, but both starts come before the
    // first fixed step, and each phase covers both objects before the next phase begins.
    EXPECT_THAT(log, ElementsAre("a.awake", "a.enable", "b.awake", "b.enable", "a.start", "b.start",
                                 "a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"));
}

TEST_F(LifecycleTest, SpawnedCopiesAreNamedCloneCreatedAtOnceAndStartedBeforeTheirFirstFrame) {
    const TemplateRef walker = makeTemplate("Walker", [this](GameObject& o) {
        // Added before the MomentLog it looks for, so its awake finds the sibling only if waking
        // waits until this builder has returned.
        o.addComponent<NeedsSibling>();
        o.addComponent<MomentLog>(log, "w");
        o.setTag("Enemy");
    });
    GameObject& copy = world.instantiate(*walker, {3.0f, 4.0f}, 90.0f);
    EXPECT_EQ(copy.name(), "Walker(Clone)");
    EXPECT_EQ(copy.transform().position(), (Vec2{3.0f, 4.0f}));
    EXPECT_FLOAT_EQ(copy.transform().rotationDegrees(), 90.0f);
    EXPECT_TRUE(copy.getComponent<NeedsSibling>()->foundSibling);
    // No frame has run yet: awake and enable happen inside instantiate, while start waits for the
    // next frame.
    EXPECT_THAT(log, ElementsAre("w.awake", "w.enable"));
    frames(1);
    EXPECT_THAT(log,
                ElementsAre("w.awake", "w.enable", "w.start", "w.fixed", "w.update", "w.late"));
}

TEST_F(LifecycleTest, ATemplateThatFailsToBuildLeavesNothingBehind) {
    const TemplateRef broken = makeTemplate("Level", [this](GameObject& o) {
        o.addComponent<MomentLog>(log, "half");
        o.createChild("tiles").addComponent<MomentLog>(log, "child");
        // Thrown once both the root and a child have components, so the half-built parent and its
        // child must both be discarded without waking.
        throw std::runtime_error("level-9.tmj: object 3: bad field");
    });
    EXPECT_THROW(world.instantiate(*broken, {}), std::runtime_error);
    // A frame gives anything left over from the failed build the chance to wake, start or be found
    // by name.
    frames(1);
    EXPECT_EQ(world.find("Level(Clone)"), nullptr);
    EXPECT_EQ(world.find("tiles"), nullptr);
    EXPECT_THAT(log, IsEmpty()) << "nothing of it woke";
    const TemplateRef fine =
        makeTemplate("Fallback", [this](GameObject& o) { o.addComponent<MomentLog>(log, "ok"); });
    // The new component must wake within this very call. If the exception had left the world in
    // its building state, awake would still be held back and the log would be empty.
    world.instantiate(*fine, {});
    EXPECT_THAT(log, ElementsAre("ok.awake", "ok.enable")) << "the world is out of its build";
}

TEST_F(LifecycleTest, InactiveObjectsWaitForTheirFirstActivation) {
    GameObject& o = world.createObject("hidden");
    // Switched off before the component is added, so adding it does not wake it.
    o.setActive(false);
    o.addComponent<MomentLog>(log, "h");
    frames(2);
    EXPECT_THAT(log, IsEmpty());
    o.setActive(true);
    frames(1);
    EXPECT_THAT(log,
                ElementsAre("h.awake", "h.enable", "h.start", "h.fixed", "h.update", "h.late"));
    log.clear();
    // No frame runs between these calls and the check, so disable and enable must be called
    // directly from setActive.
    o.setActive(false);
    o.setActive(true);
    EXPECT_THAT(log, ElementsAre("h.disable", "h.enable")) << "start and awake run once";
}

TEST_F(LifecycleTest, ADisabledComponentGetsNoFrameCallsButItsObjectStillRuns) {
    GameObject& o = world.createObject("o");
    auto& quiet = o.addComponent<MomentLog>(log, "q");
    o.addComponent<MomentLog>(log, "l");
    quiet.setEnabled(false);
    // Drops what adding and disabling logged. The awake of "l" went with it, which is why the
    // expected list begins at its start.
    log.clear();
    frames(1);
    EXPECT_THAT(log, ElementsAre("l.start", "l.fixed", "l.update", "l.late"));
}

TEST_F(LifecycleTest, RemovalTakesEffectAtTheSafePointAndSkipsLaterCalls) {
    class Remover : public Component {
    public:
        GameObject* victim = nullptr;
        void update() override {
            if (victim) {
                world().destroy(*victim);
                // Cleared at once, so that a later update does not touch an object that has been
                // removed.
                victim = nullptr;
            }
        }
    };
    // Created before the victim, so its update runs first and the victim's own update is still to
    // come when the removal is requested.
    auto& remover = world.createObject("remover").addComponent<Remover>();
    GameObject& victim = world.createObject("victim");
    victim.addComponent<MomentLog>(log, "v");
    victim.createChild("child").addComponent<MomentLog>(log, "c");
    frames(1);
    log.clear();
    remover.victim = &victim;
    // Kept as an id because the child goes with its parent; looking the id up later gives null
    // where a pointer would dangle.
    const GameObject::Id childId = victim.findChild("child")->id();
    frames(1);
    // The fixed steps ran before the request, so they appear; update and late are skipped. Each
    // object is disabled and then destroyed, the parent before its child.
    EXPECT_THAT(
        log, ElementsAre("v.fixed", "c.fixed", "v.disable", "v.destroy", "c.disable", "c.destroy"));
    EXPECT_EQ(world.find("victim"), nullptr);
    EXPECT_EQ(world.object(childId), nullptr);
}

TEST_F(LifecycleTest, DelayedRemovalCountsScaledTime) {
    GameObject& o = world.createObject("short-lived");
    world.destroy(o, 3.0f);
    const GameObject::Id id = o.id();
    // At 60 frames a second, 3 seconds are 180 frames. 179 leave the object alive, the 100 at time
    // scale 0 add nothing, and one more at normal scale completes the delay.
    frames(179);
    ASSERT_NE(world.object(id), nullptr);
    world.setTimeScale(0.0f);
    frames(100);
    ASSERT_NE(world.object(id), nullptr);
    world.setTimeScale(1.0f);
    frames(1);
    EXPECT_EQ(world.object(id), nullptr);
}

TEST_F(LifecycleTest, RemovingAComponentLeavesTheObject) {
    GameObject& o = world.createObject("o");
    auto& logComponent = o.addComponent<MomentLog>(log, "m");
    frames(1);
    // Given a component instead of an object, destroy removes that component alone; the frame
    // after it carries the removal out.
    world.destroy(logComponent);
    frames(1);
    EXPECT_EQ(o.getComponent<MomentLog>(), nullptr);
    EXPECT_EQ(world.find("o"), &o);
    EXPECT_EQ(log.back(), "m.destroy");
}

TEST_F(LifecycleTest, TagLookUpFindsTheFirstActiveObject) {
    GameObject& hidden = world.createObject("first");
    hidden.setTag("Player");
    hidden.setActive(false);
    GameObject& shown = world.createObject("second");
    shown.setTag("Player");
    GameObject& third = world.createObject("third");
    third.setTag("Player");
    EXPECT_EQ(world.findWithTag("Player"), &shown);
    EXPECT_EQ(world.findAllWithTag("Player").size(), 2u);
    // No frame follows, so the request alone must hide the object from tag searches, before it is
    // really removed.
    world.destroy(shown);
    EXPECT_EQ(world.findWithTag("Player"), &third) << "an object being removed is not found";
    EXPECT_EQ(world.findWithTag("Manager"), nullptr);
}

TEST_F(LifecycleTest, ARetaggedObjectIsFoundUnderItsNewTagInTheOrderObjectsWereMade) {
    GameObject& first = world.createObject("first");
    GameObject& second = world.createObject("second");
    // Tagged in the opposite order to creation, so a search that went by tagging order would later
    // return the wrong object first.
    second.setTag("Player");
    first.setTag("Enemy");
    EXPECT_EQ(world.findWithTag("Player"), &second);
    first.setTag("Player");
    EXPECT_EQ(world.findWithTag("Player"), &first) << "made first, so found first";
    EXPECT_EQ(world.findAllWithTag("Player"), (std::vector<GameObject*>{&first, &second}));
    EXPECT_TRUE(world.findAllWithTag("Enemy").empty()) << "no longer under its old tag";
    // Both objects carry "Player" here, so nothing matches; once set explicitly, "Untagged" is
    // searched like another tag.
    EXPECT_EQ(world.findWithTag("Untagged"), nullptr);
    first.setTag("Untagged");
    EXPECT_EQ(world.findWithTag("Untagged"), &first);
    world.destroy(second);
    frames(1);
    EXPECT_TRUE(world.findAllWithTag("Player").empty()) << "a removed object is not found";
}

// Components a tagged object may carry, told apart by type.
class Wanted : public Component {};
class Other : public Component {};

// Three objects each miss one condition: the first has the component but no tag, the second has
// both but is inactive, the third has the tag but another component.
TEST_F(LifecycleTest, TaggedComponentLookUpSkipsTaggedObjectsWithoutIt) {
    GameObject& untagged = world.createObject("untagged");
    untagged.addComponent<Wanted>();
    GameObject& hidden = world.createObject("hidden");
    hidden.setTag("Marked");
    hidden.addComponent<Wanted>();
    hidden.setActive(false);
    GameObject& without = world.createObject("without");
    without.setTag("Marked");
    without.addComponent<Other>();
    EXPECT_EQ(world.findComponentWithTag<Wanted>("Marked"), nullptr)
        << "only an untagged or an inactive object has one";
    EXPECT_EQ(world.findComponentWithTag<Other>("Marked"), without.getComponent<Other>());

    GameObject& with = world.createObject("with");
    with.setTag("Marked");
    auto& wanted = with.addComponent<Wanted>();
    EXPECT_EQ(world.findComponentWithTag<Wanted>("Marked"), &wanted)
        << "the first tagged object has none, the second has";
    EXPECT_EQ(world.findComponentWithTag<Wanted>("Unused"), nullptr);
    world.destroy(with);
    EXPECT_EQ(world.findComponentWithTag<Wanted>("Marked"), nullptr)
        << "an object being removed is not found";
}

TEST_F(LifecycleTest, ChildrenFollowTheirParent) {
    GameObject& parent = world.createObject("parent");
    parent.transform().setPosition({10.0f, 0.0f});
    GameObject& child = parent.createChild("child");
    child.transform().setLocalPosition({1.0f, 2.0f});
    parent.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    // The parent's scale applies to the local offset before its position is added: 10 + 1 * 2 = 12
    // and 0 + 2 * 2 = 4.
    EXPECT_EQ(child.transform().position(), (Vec2{12.0f, 4.0f}));
    child.transform().setPosition({0.0f, 0.0f});
    // Setting a world position works backwards through the parent: (0 - 10) / 2 = -5.
    EXPECT_EQ(child.transform().localPosition(), (Vec2{-5.0f, 0.0f}));
    EXPECT_EQ(parent.getComponentInChildren<MomentLog>(), nullptr);
}

} // namespace
} // namespace sky
