#include "platform/audio_source.hpp"
#include "platform/button.hpp"
#include "platform/canvas.hpp"
#include "platform/component.hpp"
#include "platform/input.hpp"
#include "platform/rect_transform.hpp"
#include "platform/routine.hpp"
#include "platform/world.hpp"
#include "support/counting_button.hpp"
#include "support/runtime_world.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::Presses;

constexpr int kHeldFrames = 90;
constexpr float kWaitSeconds = 0.5f; // 30 frames
constexpr int kClipFrames = 30;
constexpr int kSampleRate = 6000;
constexpr int kSamplesPerFrame = kSampleRate / 60;

// The scene below the advert: its moments, a routine that runs every frame, one that waits, and
// the input edges its update reads.
class SceneProbe : public Component {
public:
    int fixedSteps = 0;
    int updates = 0;
    int lateUpdates = 0;
    int routineFrames = 0;
    bool woke = false;
    float axis = 0.0f; // "Horizontal" at the last update
    std::vector<std::string> edges;

    void start() override {
        startRoutine(everyFrame());
        startRoutine(wakeLater());
    }
    void fixedUpdate() override { ++fixedSteps; }
    void update() override {
        ++updates;
        axis = world().input().GetAxisRaw("Horizontal");
        noteEdges();
    }
    void lateUpdate() override { ++lateUpdates; }

    std::map<std::string, int> counts() const {
        return {{"fixed steps", fixedSteps},
                {"updates", updates},
                {"late updates", lateUpdates},
                {"routine frames", routineFrames}};
    }

private:
    Routine everyFrame() {
        for (;;) {
            co_await NextFrame{};
            ++routineFrames;
        }
    }
    Routine wakeLater() {
        co_await WaitSeconds{kWaitSeconds};
        woke = true;
    }
    void noteEdges() {
        const Input& in = world().input();
        for (const char* key : {"space", "right", "left", "return", "escape"}) {
            if (in.GetKeyDown(key)) {
                edges.push_back(std::string(key) + " down");
            }
            if (in.GetKeyUp(key)) {
                edges.push_back(std::string(key) + " up");
            }
        }
        for (const char* button : {"Fire1", "Fire2"}) {
            if (in.GetButtonDown(button)) {
                edges.push_back(std::string(button) + " down");
            }
            if (in.GetButtonUp(button)) {
                edges.push_back(std::string(button) + " up");
            }
        }
        for (const Pointer& p : in.pointers()) {
            if (p.pressedThisFrame || p.releasedThisFrame) {
                edges.push_back(p.pressedThisFrame ? "pointer down" : "pointer up");
            }
        }
    }
};

// A menu-like scene under the local provider: a button over the whole canvas, two focusable
// buttons on it with the focus on the first, a back action, the probe, and an object asked to go
// in 0.5 s. Two frames have run.
class HeldMenu : public test::RuntimeWorld {
public:
    static constexpr Vec2 kMiddle{640.0f, 360.0f};

    std::map<std::string, Presses> presses;
    int backs = 0;
    SceneProbe* probe = nullptr;

    HeldMenu() {
        ads.loadSeconds = 0.0f;
        GameObject& canvas = test::canvasObject(world, "Menu");
        test::countingButton(canvas, "Below", kMiddle, {1280.0f, 720.0f}, presses["Below"]);
        test::countingButton(canvas, "First", {400.0f, 360.0f}, {80.0f, 40.0f}, presses["First"]);
        test::countingButton(canvas, "Second", {880.0f, 360.0f}, {80.0f, 40.0f}, presses["Second"]);
        world.ui().setKeyboardFocus(true);
        world.ui().setBackAction([this] { ++backs; });
        probe = &world.createObject("Probe").addComponent<SceneProbe>();
        world.destroy(world.createObject("Doomed"), kWaitSeconds);
        // The first direction press puts the focus on the button nearest the top-left corner.
        world.input().setKey("right", true);
        frames(1);
        world.input().setKey("right", false);
        frames(1);
        probe->edges.clear();
    }

    // An interstitial loads in one frame and is asked for; the next frame shows it and is held.
    void showAdvert() {
        ads.loadInterstitial("unit");
        frames(1);
        ads.showInterstitial();
        frames(1);
        ASSERT_TRUE(world.screenHeld());
    }
    void closeAdvert() { tapAt(fingerOn("AdClose")); }

    std::string focusedName() {
        const Button* b = world.ui().focused();
        return b ? b->gameObject().name() : "";
    }
    bool doomedGone() const { return world.find("Doomed") == nullptr; }
};

class ScreenHoldTest : public ::testing::Test, public HeldMenu {};

TEST_F(ScreenHoldTest, NoGameTimeStepsRoutinesOrRemovalsGoOnUnderTheAdvert) {
    frames(9);
    showAdvert(); // 12 frames of game time have run
    const std::map<std::string, int> before = probe->counts();
    const double gameTime = world.time().time;
    const double realTime = world.time().unscaledTime;
    const std::int64_t frame = world.time().frameCount;
    frames(kHeldFrames);
    EXPECT_EQ(probe->counts(), before);
    EXPECT_EQ(world.time().time, gameTime);
    EXPECT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_EQ(world.time().frameCount, frame + kHeldFrames) << "frames go on being counted";
    EXPECT_NEAR(world.time().unscaledTime - realTime, kHeldFrames * kFrame, 1e-6);
    EXPECT_FALSE(probe->woke);
    EXPECT_FALSE(doomedGone());

    closeAdvert();
    EXPECT_EQ(probe->counts(), before) << "the frame the advert closes in is held too";
    frames(1);
    std::map<std::string, int> next = before;
    for (auto& [moment, count] : next) {
        ++count;
    }
    EXPECT_EQ(probe->counts(), next) << "one frame's worth, no catching up";
    EXPECT_FLOAT_EQ(world.time().deltaTime, kFrame);
    EXPECT_NEAR(world.time().time - gameTime, kFrame, 1e-6);

    // The removal asked for before the first frame goes in frame 30 of game time, the wait that
    // began in frame 1 ends in frame 31, however long the hold between was: 13 have run.
    frames(16);
    EXPECT_FALSE(doomedGone());
    frames(1);
    EXPECT_TRUE(doomedGone());
    EXPECT_FALSE(probe->woke);
    frames(1);
    EXPECT_TRUE(probe->woke);
}

TEST_F(ScreenHoldTest, ASceneLoadAskedForUnderTheAdvertWaitsForItsClose) {
    bool loaded = false;
    world.registerScene("Next", [&loaded](World&) { loaded = true; });
    showAdvert();
    world.loadScene("Next");
    frames(kHeldFrames);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(world.sceneLoadPending());
    closeAdvert();
    EXPECT_FALSE(loaded);
    frames(1);
    EXPECT_TRUE(loaded);
}

TEST_F(ScreenHoldTest, SoundStopsWhereItIsAndGoesOnAfterTheClose) {
    GameObject& sounds = world.createObject("Sounds");
    AudioSource& effect = sounds.addComponent<AudioSource>();
    AudioSource& music = sounds.createChild("Music").addComponent<AudioSource>();
    music.loop = true;
    const ClipId clip =
        audio->createClip(std::vector<std::int16_t>(kClipFrames * kSamplesPerFrame), kSampleRate);
    effect.Play(clip);
    music.Play(clip);
    frames(9);
    showAdvert(); // 10 frames of the clip have played
    for (int i = 0; i < kHeldFrames; ++i) {
        frames(1);
        ASSERT_TRUE(audio->paused());
        ASSERT_TRUE(effect.isPlaying()) << "a paused clip is not over";
    }
    closeAdvert();
    frames(kClipFrames - 11);
    EXPECT_FALSE(audio->paused());
    EXPECT_TRUE(effect.isPlaying());
    frames(1);
    EXPECT_FALSE(effect.isPlaying()) << "the clip ends after the rest of its own length";
    EXPECT_TRUE(music.isPlaying());
}

// Whatever the player does while the advert has the screen reaches nothing below it, and what
// is still held when it closes carries on without a fresh press or release.
TEST_F(ScreenHoldTest, InputUnderTheAdvertReachesNothingBelow) {
    struct Case {
        const char* name;
        std::function<void(RuntimeWorld&)> play; // over several frames, under the advert
        float axisHeld;                          // "Horizontal" when it closes
    };
    const auto press = [](RuntimeWorld& w, auto set) {
        set(true);
        w.frames(1);
        set(false);
        w.frames(1);
    };
    const Case cases[] = {
        {"keys",
         [&](RuntimeWorld& w) {
             Input& in = w.world.input();
             for (const char* key : {"space", "return", "left", "right", "up"}) {
                 press(w, [&](bool down) { in.setKey(key, down); });
             }
             in.setKey("right", true); // still held at the close
             w.frames(1);
         },
         1.0f},
        {"gamepad",
         [&](RuntimeWorld& w) {
             Input& in = w.world.input();
             press(w, [&](bool down) { in.setKey("space", down, Device::Gamepad); });
             press(w, [&](bool down) { in.setKey("right", down, Device::Gamepad); });
             press(w, [&](bool down) { in.setButton("Fire1", down, Device::Gamepad); });
             in.setAxisSource("Horizontal", Device::Gamepad, -1.0f);
             w.frames(1);
         },
         -1.0f},
        {"fingers and mouse",
         [&](RuntimeWorld& w) {
             Input& in = w.world.input();
             w.tapAt({400.0f, 360.0f}, 1);
             w.tapAt(kMiddle, 2);
             press(w, [&](bool down) {
                 down ? in.pointerDown(Input::kMouseId, kMiddle)
                      : in.pointerUp(Input::kMouseId, kMiddle);
                 in.setButton("Fire1", down);
             });
             in.pointerDown(3, kMiddle); // still down at the close
             w.frames(1);
         },
         0.0f},
        {"replay taps and holds",
         [&](RuntimeWorld& w) {
             w.hands = [&w] {
                 w.world.ui().tap("Below");
                 w.world.ui().tap("First");
                 w.world.ui().hold("Second", true);
             };
             w.frames(1);
         },
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldMenu t;
        t.showAdvert();
        c.play(t);
        t.frames(kHeldFrames);
        t.closeAdvert();
        t.frames(1);
        for (const auto& [name, p] : t.presses) {
            SCOPED_TRACE(name);
            EXPECT_EQ(p.pressed, 0);
            EXPECT_EQ(p.clicked, 0);
        }
        EXPECT_EQ(t.focusedName(), "First") << "the focus stays where it was";
        EXPECT_EQ(t.backs, 0);
        EXPECT_TRUE(t.probe->edges.empty()) << "first edge: " << t.probe->edges.front();
        EXPECT_EQ(t.probe->axis, c.axisHeld) << "a direction still held carries on";
        EXPECT_EQ(t.events("ad_closed").size(), 1u);
    }
}

// A held key carries on; a fresh press after the close is the scene's again.
TEST_F(ScreenHoldTest, AfterTheCloseTheSceneHasItsInputBack) {
    world.input().setKey("right", true);
    frames(1);
    probe->edges.clear();
    showAdvert();
    frames(kHeldFrames);
    closeAdvert();
    frames(1);
    EXPECT_TRUE(probe->edges.empty());
    EXPECT_EQ(world.input().GetAxisRaw("Horizontal"), 1.0f);
    // Space and return belong to the menu's focus here; the scene reads the other keys.
    world.input().setKey("left", true);
    frames(1);
    EXPECT_EQ(probe->edges, std::vector<std::string>{"left down"});
    tapAt(fingerOn("Second"));
    EXPECT_EQ(presses["Second"].clicked, 1);
}

TEST_F(ScreenHoldTest, APressMadeBeforeTheAdvertEndsWithoutAClick) {
    world.input().pointerDown(1, kMiddle);
    frames(1);
    ASSERT_EQ(presses["Below"].pressed, 1);
    showAdvert();
    world.input().pointerUp(1, kMiddle);
    frames(1);
    EXPECT_EQ(presses["Below"].released, 1);
    EXPECT_EQ(presses["Below"].clicked, 0);
}

// The close control, and the back key on every device; the jump and confirm keys leave it up, so
// that a press meant for the game as the advert comes up does not wave it away unseen.
TEST_F(ScreenHoldTest, TheAdvertClosesByItsControlOrTheBackKey) {
    struct Case {
        const char* name;
        std::function<void(RuntimeWorld&)> play;
        bool closes;
    };
    const auto key = [](const char* name, Device from) {
        return [name, from](RuntimeWorld& w) { w.world.input().setKey(name, true, from); };
    };
    const Case cases[] = {
        {"a finger on the close control", [](RuntimeWorld& w) { w.tapAt(w.fingerOn("AdClose")); },
         true},
        {"a replay's tap:AdClose",
         [](RuntimeWorld& w) { w.hands = [&w] { w.world.ui().tap("AdClose"); }; }, true},
        {"escape or Android's back", key("escape", Device::KeyboardMouse), true},
        {"the gamepad's Start", key("escape", Device::Gamepad), true},
        {"the gamepad's B",
         [](RuntimeWorld& w) { w.world.input().setButton("Fire2", true, Device::Gamepad); }, true},
        {"space", key("space", Device::KeyboardMouse), false},
        {"return", key("return", Device::KeyboardMouse), false},
        {"the gamepad's A", key("space", Device::Gamepad), false},
        {"the keyboard's Fire2", [](RuntimeWorld& w) { w.world.input().setButton("Fire2", true); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldMenu t;
        t.showAdvert();
        c.play(t);
        t.frames(2);
        EXPECT_EQ(t.world.screenHeld(), !c.closes);
        EXPECT_EQ(t.events("ad_closed").size(), c.closes ? 1u : 0u);
        EXPECT_EQ(t.backs, 0) << "the back key that closed the advert is not the scene's";
        EXPECT_TRUE(t.probe->edges.empty()) << "first edge: " << t.probe->edges.front();
    }
}

} // namespace
} // namespace sky
