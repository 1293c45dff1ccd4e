/*
 * Drives sprite animators frame by frame and checks which state, picture and alpha they show, then
 * checks how controllers are read from JSON and how bad data is reported. The first half builds
 * controllers in code, hands them to an animator and alternates parameter changes with frames(n).
 * Parameters change at once but transitions are taken only while a frame runs, whereas Play acts
 * immediately. Where a controller has several states with pictures, their numbers start apart, so
 * the shown number also tells the state. The second half loads one controller from JSON, plays it,
 * and then spoils it one way at a time.
 */
#include "platform/animator.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "support/world_fixture.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sky {
namespace {

using test::WorldTest;
using Controller = AnimatorController;

constexpr int kFrameWidth = 16;
constexpr int kFramesPerClip = 4;

// Frame n of the test art sits n frame widths from the left, so a shown sprite tells its number.
Sprite frame(int n) {
    Sprite s;
    s.x = n * kFrameWidth;
    s.w = kFrameWidth;
    s.h = kFrameWidth;
    return s;
}

// The clip holds the pictures firstFrame to firstFrame + count - 1. With the defaults,
// state("run", 10) shows 10, 11, 12 and 13, each for six game frames, since 60 game frames make a
// second.
Controller::State state(std::string name, int firstFrame, float fps = 10.0f, bool loop = true,
                        int count = kFramesPerClip) {
    Controller::State s{std::move(name), {}, 1.0f};
    for (int i = 0; i < count; ++i) {
        s.clip.frames.push_back(frame(firstFrame + i));
    }
    s.clip.framesPerSecond = fps;
    s.clip.loop = loop;
    return s;
}

class AnimatorTest : public WorldTest {
protected:
    // An animated sprite renderer.
    Animator& rig(Controller c, bool unscaled = false) {
        GameObject& o = world.createObject("hero");
        o.addComponent<SpriteRenderer>();
        Animator& a = o.addComponent<Animator>();
        a.controller = std::make_shared<const Controller>(std::move(c));
        a.unscaledTime = unscaled;
        return a;
    }
    // Dereferences without a check, so the animator must have a renderer on its own object, as
    // those from rig() do.
    static SpriteRenderer& renderer(const Animator& a) { return *a.getComponent<SpriteRenderer>(); }
    // Undoes frame(): x = 192 gives 192 / 16 = 12. The number counts over all the test art, so the
    // second picture of a state that starts at 10 reads 11.
    static int shownFrame(const Animator& a) { return renderer(a).sprite.x / kFrameWidth; }
};

struct RateCase {
    float fps;
    float speed;
    bool loop;
};

TEST_F(AnimatorTest, FramesAdvanceAtTheClipRateFrameByFrame) {
    for (const RateCase c : {RateCase{10, 1, true}, RateCase{12, 0.5f, true}, RateCase{15, 2, true},
                             RateCase{8, 1, false}}) {
        Controller::State s = state("run", 0, c.fps, c.loop);
        s.speed = c.speed;
        Controller controller;
        controller.addState(s);
        const Animator& a = rig(controller);
        // The products are 10, 6, 30 and 8, whole numbers, so the cast loses nothing and the
        // expected picture can be worked out in integers. A new row needs a whole product too.
        const auto perSecond = static_cast<int>(c.fps * c.speed);
        for (int k = 1; k <= 90; ++k) {
            frames(1);
            // Multiplying before dividing keeps the boundaries exact: at 10 a second, k = 5 gives
            // 50 / 60 = 0 and k = 6 gives 1. By k = 90 that clip has played 15 pictures and wraps
            // to 15 % 4 = 3, while the one that doesn't loop has played 12 and holds its last, 3.
            const int played = k * perSecond / 60; // whole frames shown so far, in game time
            const int expected =
                c.loop ? played % kFramesPerClip : std::min(played, kFramesPerClip - 1);
            ASSERT_EQ(shownFrame(a), expected)
                << "fps " << c.fps << " speed " << c.speed << " frame " << k;
        }
    }
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesScaledAnimatorsButNotUnscaledOnes) {
    Controller controller;
    controller.addBool("running").addState(state("idle", 0)).addState(state("run", 10));
    controller.addTransition({"idle", "run", {{"running", true}}});
    Animator& scaled = rig(controller);
    Animator& unscaled = rig(controller, true);
    frames(7); // 0.117 s at 10 fps: frame 1
    world.setTimeScale(0.0f);
    // The unscaled animator now has 19 frames behind it, 0.317 s, which is picture 3. The scaled
    // one got no time and stays where it was.
    frames(12);
    EXPECT_EQ(shownFrame(scaled), 1);
    EXPECT_EQ(shownFrame(unscaled), 3);
    // Setting a parameter works while time stands still, but the scaled animator takes no
    // transition until time moves again.
    scaled.SetBool("running", true);
    unscaled.SetBool("running", true);
    frames(1);
    EXPECT_EQ(scaled.currentState(), "idle");
    EXPECT_EQ(unscaled.currentState(), "run");

    world.setTimeScale(1.0f);
    // The bool set during the freeze was kept, so the first frame with time takes the transition
    // and shows the first picture of run.
    frames(1);
    EXPECT_EQ(scaled.currentState(), "run");
    EXPECT_EQ(shownFrame(scaled), 10);
}

TEST_F(AnimatorTest, BoolsDriveTransitionsBothWays) {
    Controller controller;
    controller.addBool("running").addState(state("idle", 0)).addState(state("run", 10));
    controller.addTransition({"idle", "run", {{"running", true}}});
    controller.addTransition({"run", "idle", {{"running", false}}});
    Animator& a = rig(controller);
    // Ten frames bring idle to its second picture. If run took over that clip time, it would show
    // 11 below instead of 10.
    frames(10);
    EXPECT_EQ(a.currentState(), "idle");
    a.SetBool("running", true);
    EXPECT_TRUE(a.GetBool("running"));
    frames(1);
    EXPECT_EQ(a.currentState(), "run");
    EXPECT_EQ(shownFrame(a), 10); // entering a state starts its clip over
    a.SetBool("running", false);
    frames(1);
    EXPECT_EQ(a.currentState(), "idle");
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionWaitingForItIsTaken) {
    Controller controller;
    controller.addBool("walking").addTrigger("jump");
    controller.addState(state("idle", 0)).addState(state("walk", 10)).addState(state("jump", 20));
    controller.addTransition({"idle", "walk", {{"walking", true}}});
    controller.addTransition({"walk", "jump", {{"jump", true}}});
    Animator& a = rig(controller);
    a.SetTrigger("jump");
    // No transition out of idle waits for the trigger, so thirty frames pass without using it up.
    frames(30);
    EXPECT_EQ(a.currentState(), "idle");
    EXPECT_TRUE(a.GetTrigger("jump"));
    a.SetBool("walking", true);
    // The trigger survives this step because the transition from idle to walk doesn't ask for it.
    // The one from walk to jump already holds, but it has to wait for the next frame.
    frames(1);
    EXPECT_EQ(a.currentState(), "walk");
    EXPECT_TRUE(a.GetTrigger("jump"));
    frames(1);
    EXPECT_EQ(a.currentState(), "jump");
    EXPECT_FALSE(a.GetTrigger("jump"));

    a.SetTrigger("jump");
    a.ResetTrigger("jump");
    EXPECT_FALSE(a.GetTrigger("jump"));
}

TEST_F(AnimatorTest, OneTransitionAFrameInPriorityOrder) {
    Controller controller;
    controller.addTrigger("hit");
    controller.addState(state("idle", 0)).addState(state("a", 10)).addState(state("b", 20));
    controller.addState(state("hurt", 30));
    controller.addTransition({"idle", "a", {{"hit", true}}});
    // Waits for the same trigger as the transition from idle to a, and is added after it, so
    // reaching hurt can't be a result of listing order.
    controller.addTransition({"*", "hurt", {{"hit", true}}});
    // A transition without conditions holds on every frame. Since one is taken per frame, the way
    // from a over b to idle needs two frames.
    controller.addTransition({"a", "b", {}});
    controller.addTransition({"a", "idle", {}});
    controller.addTransition({"b", "idle", {}});
    Animator& a = rig(controller);
    a.SetTrigger("hit");
    frames(1);
    EXPECT_EQ(a.currentState(), "hurt"); // any-state transitions come first
    // The trigger was used up on entering hurt, so the any-state transition no longer holds and
    // the routes out of a decide.
    a.Play("a");
    frames(1);
    EXPECT_EQ(a.currentState(), "b"); // the first listed of two that hold, and no further
    frames(1);
    EXPECT_EQ(a.currentState(), "idle");
}

TEST_F(AnimatorTest, AnAnyStateTransitionRestartsItsOwnTargetOnlyWhenAllowed) {
    for (const bool toSelf : {false, true}) {
        Controller controller;
        controller.addTrigger("hit").addState(state("hurt", 0));
        // The last two values are the exit time flag, off here, and whether the transition may
        // enter the state that is already current.
        controller.addTransition({"*", "hurt", {{"hit", true}}, false, toSelf});
        Animator& a = rig(controller);
        frames(12); // 0.2 s at 10 fps: frame 2
        a.SetTrigger("hit");
        frames(1);
        // When refused, the clip plays on: 13 frames are 0.217 s, still picture 2, and the trigger
        // stays set. When allowed, the clip starts over at 0 and the trigger is used up.
        EXPECT_EQ(shownFrame(a), toSelf ? 0 : 2) << toSelf;
        EXPECT_EQ(a.GetTrigger("hit"), !toSelf) << toSelf;
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsUntilTheClipHasPlayedToItsEnd) {
    Controller controller;
    controller.addBool("done");
    controller.addState(state("idle", 0)).addState(state("attack", 10, 10.0f, false, 3));
    controller.addState(state("spin", 20, 10.0f, true, 3)).addState(state("rest", 30));
    // No conditions, only exit time, so the end of the clip alone moves attack on to idle.
    controller.addTransition({"attack", "idle", {}, true});
    controller.addTransition({"spin", "rest", {{"done", true}}, true});
    Animator& a = rig(controller);

    a.Play("attack"); // 3 frames at 10 fps: 0.3 s, 18 frames of game time
    // The clip time reaches its end on frame 18 with the state still attack, showing its last
    // picture. The transition is taken on the frame after.
    frames(18);
    EXPECT_EQ(a.currentState(), "attack");
    EXPECT_EQ(shownFrame(a), 12);
    frames(1);
    EXPECT_EQ(a.currentState(), "idle");

    a.Play("spin");
    frames(12);
    // Set at frame 12 of 18, in the middle of the clip. A looping clip also has to play through
    // once before exit time lets it go.
    a.SetBool("done", true);
    frames(6);
    EXPECT_EQ(a.currentState(), "spin"); // the condition holds, but the clip is not over
    frames(1);
    EXPECT_EQ(a.currentState(), "rest");
}

// The frame field counts game frames since Play, 60 to the second, not pictures of the clip.
struct AlphaCase {
    bool loop;
    int frame;
    float alpha;
};

TEST_F(AnimatorTest, AlphaKeysFadeTheTargetAndStatesWithoutKeysLeaveItAlone) {
    for (const AlphaCase c :
         {AlphaCase{false, 15, 0.5f}, AlphaCase{false, 30, 0.0f}, AlphaCase{false, 90, 0.0f},
          AlphaCase{true, 45, 0.5f}, AlphaCase{true, 60, 1.0f}, AlphaCase{true, 75, 0.5f}}) {
        Controller::State fade{"fade", {}, 1.0f};
        fade.clip.loop = c.loop;
        // Keys are time and alpha, with a straight line between them: frame 15 is 0.25 s, halfway
        // from 1 to 0. Without looping, the last key holds from 0.5 s on. With the third key, the
        // loop lasts one second, so frame 75 is 1.25 s, wraps to 0.25 s and gives 0.5 again.
        fade.clip.alphaKeys = {{0.0f, 1.0f}, {0.5f, 0.0f}};
        if (c.loop) {
            fade.clip.alphaKeys.push_back({1.0f, 1.0f});
        }
        Controller controller;
        controller.addState(state("solid", 0)).addState(fade);
        Animator& a = rig(controller);
        // Differs from the alpha of each key, so a state that wrote alpha without having keys
        // would show up.
        renderer(a).color.a = 0.7f;
        frames(3);
        EXPECT_FLOAT_EQ(renderer(a).color.a, 0.7f);
        a.Play("fade");
        // No frame has run since Play, so Play itself applies the first key.
        EXPECT_FLOAT_EQ(renderer(a).color.a, 1.0f);
        frames(c.frame);
        EXPECT_NEAR(renderer(a).color.a, c.alpha, 1e-3f) << c.loop << " " << c.frame;
        EXPECT_EQ(shownFrame(a), 0); // a clip without frames keeps the last picture
    }
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesThrowNamingThem) {
    Controller controller;
    controller.addBool("running").addTrigger("jump").addState(state("idle", 0));
    Animator& a = rig(controller);
    // Covers names that don't exist, an unknown state, and parameters used as the wrong type:
    // running is a bool and jump a trigger, so each is refused by the calls for the other.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"jmup", [&] { a.SetTrigger("jmup"); }},
        {"runing", [&] { a.SetBool("runing", true); }},
        {"runing", [&] { (void)a.GetBool("runing"); }},
        {"running", [&] { a.SetTrigger("running"); }},
        {"jump", [&] { a.SetBool("jump", true); }},
        {"jump", [&] { (void)a.GetBool("jump"); }},
        {"nope", [&] { a.ResetTrigger("nope"); }},
        {"walk", [&] { a.Play("walk"); }},
    };
    for (const auto& [name, action] : cases) {
        try {
            action();
            ADD_FAILURE() << name << " did not throw";
        } catch (const std::invalid_argument& e) {
            // The quotes are part of the search, so the message must hold the whole name in
            // quotes, not merely a longer word that contains it.
            EXPECT_NE(std::string(e.what()).find("'" + name + "'"), std::string::npos) << e.what();
        }
    }
    // Without a controller no parameter is known, so the name that was valid above is refused as
    // well.
    a.controller.reset();
    EXPECT_THROW(a.SetBool("running", true), std::invalid_argument);
    EXPECT_EQ(a.currentState(), "");
}

TEST_F(AnimatorTest, WithoutATargetOnlyTheStateIsKeptAndALaterSiblingIsFound) {
    Controller controller;
    controller.addBool("running").addState(state("idle", 0)).addState(state("run", 10));
    controller.addTransition({"idle", "run", {{"running", true}}});
    // Both animators share one const controller. The current state and the parameter values belong
    // to each animator, so each needs its own SetBool.
    const auto shared = std::make_shared<const Controller>(controller);
    Animator& ghost = world.createObject("ghost").addComponent<Animator>();
    ghost.controller = shared;
    GameObject& late = world.createObject("late");
    // Added before the renderer, so an animator that looked for its renderer only when it was
    // created would never find this one.
    Animator& lateAnimator = late.addComponent<Animator>();
    lateAnimator.controller = shared;
    auto& lateRenderer = late.addComponent<SpriteRenderer>();
    ghost.SetBool("running", true);
    lateAnimator.SetBool("running", true);
    frames(1);
    EXPECT_EQ(ghost.currentState(), "run");
    EXPECT_EQ(lateRenderer.sprite.x, 10 * kFrameWidth);
}

TEST_F(AnimatorTest, ANewControllerStartsOver) {
    Controller first;
    first.addBool("running").addState(state("idle", 0)).addState(state("run", 10));
    first.addTransition({"idle", "run", {{"running", true}}});
    Animator& a = rig(first);
    a.SetBool("running", true);
    frames(1);
    EXPECT_EQ(a.currentState(), "run");

    Controller second;
    second.addBool("running", true).addState(state("swim", 20)).addState(state("dive", 30));
    // The default is not the first state listed, so dive can't be reached by falling back to the
    // first.
    second.setDefaultState("dive");
    a.controller = std::make_shared<const Controller>(second);
    // No frame has run since the swap, so currentState and GetBool notice the new controller on
    // their own. The picture is checked after one frame.
    EXPECT_EQ(a.currentState(), "dive");
    EXPECT_TRUE(a.GetBool("running"));
    frames(1);
    EXPECT_EQ(shownFrame(a), 30);
}

// A full controller as the game writes one, over a sheet held in memory.
const nlohmann::json kHeroSheet = R"({
    "image": "sprites/hero.png",
    "frames": {"hurt_0": [0, 16, 16, 16], "hurt_1": [16, 16, 16, 16]},
    "grid": [{"prefix": "idle_", "w": 16, "h": 16, "count": 2},
             {"prefix": "run_", "y": 32, "w": 16, "h": 16, "count": 6}]
})"_json;

// The error cases below address these states and transitions by index, so reordering them changes
// the paths those cases expect. Grounded starts as true, so setting running is enough to leave
// idle. The alpha keys of hurt end at 0.3 s, the length of its three pictures at 10 fps.
const nlohmann::json kHeroAnimator = R"({
    "sheet": "sprites/hero",
    "bools": {"running": false, "grounded": true},
    "triggers": ["hurt"],
    "defaultState": "idle",
    "states": [
        {"name": "idle", "prefix": "idle_", "fps": 4},
        {"name": "run", "prefix": "run_", "fps": 12, "speed": 1.5},
        {"name": "hurt", "frames": ["hurt_0", "hurt_1", "hurt_0"], "fps": 10, "loop": false,
         "alpha": [[0, 1], [0.1, 0.2], [0.3, 1]]}
    ],
    "transitions": [
        {"from": "*", "to": "hurt", "conditions": {"hurt": true}},
        {"from": "idle", "to": "run", "conditions": {"running": true, "grounded": true}},
        {"from": "run", "to": "idle", "conditions": {"running": false}},
        {"from": "hurt", "to": "idle", "exitTime": true}
    ]
})"_json;

class AnimatorJsonTest : public WorldTest {
protected:
    SpriteLibrary sprites{nullptr};

    // Registers the sheet under the name that the animator's sheet field gives, so that its frame
    // names and prefixes can be resolved.
    void SetUp() override { sprites.addSheet("sprites/hero", kHeroSheet); }
    // The data is already parsed. The path goes along so that error messages can name the file.
    Controller load(const nlohmann::json& data) {
        return Controller::fromJson(data, "animators/hero.json", sprites);
    }
};

TEST_F(AnimatorJsonTest, AControllerLoadsAsWritten) {
    const Controller c = load(kHeroAnimator);
    ASSERT_EQ(c.parameters().size(), 3u);
    // The find functions return indexes, which are used to look into parameters() and states().
    const Controller::Parameter& grounded = c.parameters()[c.findParameter("grounded")];
    EXPECT_EQ(grounded.type, Controller::ParameterType::Bool);
    EXPECT_TRUE(grounded.initial);
    EXPECT_EQ(c.parameters()[c.findParameter("hurt")].type, Controller::ParameterType::Trigger);

    ASSERT_EQ(c.states().size(), 3u);
    EXPECT_EQ(c.states()[c.defaultState()].name, "idle");
    const Controller::State& run = c.states()[c.findState("run")];
    ASSERT_EQ(run.clip.frames.size(), 6u);
    // The sixth picture of the run row: 5 * 16 = 80 across, with y taken from the grid entry.
    EXPECT_EQ(run.clip.frames[5].x, 80);
    EXPECT_EQ(run.clip.frames[5].y, 32);
    EXPECT_FLOAT_EQ(run.clip.framesPerSecond, 12.0f);
    // The run state doesn't mention loop, so this checks the default.
    EXPECT_TRUE(run.clip.loop);
    EXPECT_FLOAT_EQ(run.speed, 1.5f);
    const Controller::State& hurt = c.states()[c.findState("hurt")];
    ASSERT_EQ(hurt.clip.frames.size(), 3u);
    EXPECT_EQ(hurt.clip.frames[1].x, 16);
    EXPECT_FALSE(hurt.clip.loop);
    ASSERT_EQ(hurt.clip.alphaKeys.size(), 3u);
    EXPECT_FLOAT_EQ(hurt.clip.alphaKeys[1].time, 0.1f);
    EXPECT_FLOAT_EQ(hurt.clip.alphaKeys[1].alpha, 0.2f);

    // Transitions from "*" are kept apart from those of single states, so idle lists just its own
    // one.
    ASSERT_EQ(c.anyStateRoutes().size(), 1u);
    EXPECT_EQ(c.anyStateRoutes()[0].to, c.findState("hurt"));
    const auto& fromIdle = c.routesFrom(c.findState("idle"));
    ASSERT_EQ(fromIdle.size(), 1u);
    EXPECT_EQ(fromIdle[0].checks.size(), 2u);
    ASSERT_EQ(c.routesFrom(c.findState("hurt")).size(), 1u);
    EXPECT_TRUE(c.routesFrom(c.findState("hurt"))[0].exitTime);
}

TEST_F(AnimatorJsonTest, ALoadedControllerRunsItsRules) {
    GameObject& o = world.createObject("hero");
    auto& shown = o.addComponent<SpriteRenderer>();
    Animator& a = o.addComponent<Animator>();
    a.controller = std::make_shared<const Controller>(load(kHeroAnimator));
    a.SetBool("running", true);
    frames(1);
    EXPECT_EQ(a.currentState(), "run");
    EXPECT_EQ(shown.sprite.y, 32);
    a.SetTrigger("hurt");
    frames(6); // 0.1 s into the hurt clip
    EXPECT_EQ(a.currentState(), "hurt");
    // The frame that takes the transition also advances the new clip, so six frames make exactly
    // 0.1 s, the key with alpha 0.2. Counting from the next frame would give 0.083 s and about
    // 0.33.
    EXPECT_NEAR(shown.color.a, 0.2f, 1e-3f);
    a.SetBool("running", false);
    // Makes 19 frames since the trigger: 18 to play the 0.3 s clip to its end, and one to take the
    // exit time transition.
    frames(13);
    EXPECT_EQ(a.currentState(), "idle");
}

// The name only labels a failure. Each text in mentions must occur somewhere in the error message,
// in whatever order.
struct LoadError {
    const char* name;
    std::function<void(nlohmann::json&)> edit; // applied to a copy of the hero animator
    std::vector<std::string> mentions;
};

TEST_F(AnimatorJsonTest, LoadErrorsNameTheFileAndTheField) {
    // Each edit spoils a valid controller in one way, so the error can have just that cause.
    // Indexes count from 0: transitions[2] is the one from run to idle. The two huge frame rates
    // fail at different steps, as 1e39 doesn't fit a float, while 1e30 does but exceeds the limit
    // of 1000.
    const std::vector<LoadError> cases = {
        {"no states", [](nlohmann::json& j) { j.erase("states"); }, {"states", "missing"}},
        {"empty states",
         [](nlohmann::json& j) { j["states"] = nlohmann::json::array(); },
         {"states", "at least one"}},
        {"missing default state",
         [](nlohmann::json& j) { j["defaultState"] = "sleep"; },
         {"defaultState", "sleep"}},
        {"transition to a missing state",
         [](nlohmann::json& j) { j["transitions"][2]["to"] = "sleep"; },
         {"transitions[2]", "sleep"}},
        {"transition from a missing state",
         [](nlohmann::json& j) { j["transitions"][1]["from"] = "sleep"; },
         {"transitions[1]", "sleep"}},
        {"state named twice",
         [](nlohmann::json& j) { j["states"][1]["name"] = "idle"; },
         {"states[1]", "idle"}},
        {"frame rate as text",
         [](nlohmann::json& j) { j["states"][0]["fps"] = "fast"; },
         {"states[0].fps", "number"}},
        {"loop as a number",
         [](nlohmann::json& j) { j["states"][2]["loop"] = 1; },
         {"states[2].loop", "true or false"}},
        {"zero frame rate",
         [](nlohmann::json& j) { j["states"][1]["fps"] = 0; },
         {"states[1]", "frames per second"}},
        {"frame rate beyond a float",
         [](nlohmann::json& j) { j["states"][1]["fps"] = 1e39; },
         {"states[1].fps", "out of range: 1e+39"}},
        {"frame rate beyond any clip",
         [](nlohmann::json& j) { j["states"][1]["fps"] = 1e30; },
         {"states[1]", "frames per second must be above 0, at most 1000"}},
        {"speed beyond any clip",
         [](nlohmann::json& j) { j["states"][1]["speed"] = 101; },
         {"states[1]", "speed must be from 0 to 100"}},
        {"condition as text",
         [](nlohmann::json& j) { j["transitions"][1]["conditions"]["running"] = "yes"; },
         {"transitions[1].conditions.running", "true or false"}},
        {"unknown parameter",
         [](nlohmann::json& j) { j["transitions"][1]["conditions"]["runing"] = true; },
         {"transitions[1]", "runing"}},
        {"waiting for a trigger to be unset",
         [](nlohmann::json& j) { j["transitions"][0]["conditions"]["hurt"] = false; },
         {"transitions[0]", "hurt"}},
        {"parameter named twice",
         [](nlohmann::json& j) { j["triggers"].push_back("running"); },
         {"triggers[1]", "running"}},
        {"unknown sheet",
         [](nlohmann::json& j) { j["states"][1]["sheet"] = "sprites/nobody"; },
         {"states[1].prefix", "sprites/nobody.json"}},
        {"unknown frame",
         [](nlohmann::json& j) { j["states"][2]["frames"][1] = "hurt_7"; },
         {"states[2].frames[1]", "hurt_7"}},
        {"frames and prefix",
         [](nlohmann::json& j) { j["states"][0]["frames"] = {"idle_0"}; },
         {"states[0]", "not both"}},
        {"frames without a sheet",
         [](nlohmann::json& j) { j.erase("sheet"); },
         {"states[0]", "sheet"}},
        {"alpha keys out of order",
         [](nlohmann::json& j) {
             // Becomes an array of two arrays because the inner lists start with numbers. Pairs
             // that start with a string would turn into an object.
             j["states"][2]["alpha"] = {{0.2, 1}, {0.1, 0}};
         },
         {"states[2]", "time order"}},
        {"alpha key of one number",
         [](nlohmann::json& j) { j["states"][2]["alpha"][1] = {0.1}; },
         {"states[2].alpha[1]"}},
    };
    for (const LoadError& c : cases) {
        // A fresh copy for each case, so the edits don't add up.
        nlohmann::json data = kHeroAnimator;
        c.edit(data);
        // Stays in place when loading succeeds, so the searches below fail and print it.
        std::string error = "no error";
        try {
            // Exceptions of the JSON library don't derive from std::runtime_error, so one that got
            // through would end the test instead of passing as a proper message.
            load(data);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("animators/hero.json"), std::string::npos) << c.name << ": " << error;
        for (const std::string& part : c.mentions) {
            EXPECT_NE(error.find(part), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST_F(AnimatorJsonTest, AMissingFileIsNamed) {
    try {
        // Goes through the path instead of parsed data, so this covers the step of finding the
        // file.
        Controller::load("animators/nobody.json", sprites);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("animators/nobody.json"), std::string::npos);
    }
}

} // namespace
} // namespace sky
