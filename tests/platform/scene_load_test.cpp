/*
 * Checks when a requested scene load takes effect and what lives through it. The fixture registers
 * two scenes, brings up the first, runs one frame and clears the log, so each test starts from a
 * settled menu. A load can be asked for from the test or from inside a component's update; either
 * way the swap waits until the frame's work is done. The log of component moments, the load handle
 * and the kept events show the order from outside.
 */
#include "platform/world.hpp"
#include "support/world_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sky {
namespace {

using test::MomentLog;
using test::WorldTest;
using ::testing::Contains;
using ::testing::ElementsAre;

// Asks to be kept as soon as it is added, and counts its updates to show that it goes on running
// and is not merely still there.
class Survivor : public Component {
public:
    int frames = 0;
    void awake() override { world().keepAcrossLoads(gameObject()); }
    void update() override { ++frames; }
};

class Loader : public Component {
public:
    std::string target;
    std::shared_ptr<const SceneLoad> load;
    // Asks for the load in the middle of a frame, while other components still have work to do.
    // Clearing the target makes it ask once, not on every update.
    void update() override {
        if (!target.empty()) {
            load = world().loadSceneAsync(target);
            target.clear();
        }
    }
};

class SceneLoadTest : public WorldTest {
protected:
    std::vector<std::string> log;

    void SetUp() override {
        world.events().keepInMemory(true);
        world.registerScene("Menu", [this](World& w) {
            w.createObject("menu").addComponent<MomentLog>(log, "menu");
            w.createObject("loader").addComponent<Loader>();
        });
        world.registerScene("Game", [this](World& w) {
            w.createObject("game").addComponent<MomentLog>(log, "game");
        });
        world.loadScene("Menu");
        world.applyPendingSceneLoad();
        frames(1);
        log.clear();
    }
};

TEST_F(SceneLoadTest, ALoadTakesEffectAfterTheFramesWork) {
    Loader* loader = world.find("loader")->getComponent<Loader>();
    loader->target = "Game";
    frames(1);
    // The old scene finishes its whole frame before it is taken down. The new one only wakes and
    // is enabled; its first update belongs to the next frame.
    EXPECT_THAT(log, ElementsAre("menu.fixed", "menu.update", "menu.late", "menu.disable",
                                 "menu.destroy", "game.awake", "game.enable"));
    EXPECT_EQ(world.sceneName(), "Game");
    EXPECT_EQ(world.find("menu"), nullptr);
    EXPECT_NE(world.find("game"), nullptr);
}

TEST_F(SceneLoadTest, ABackgroundLoadReportsDoneOnceTheSceneIsIn) {
    Loader* loader = world.find("loader")->getComponent<Loader>();
    loader->target = "Game";
    world.frame(GameTime::kFixedDeltaTime);
    // The loader is gone with its scene; what it held tells the state.
    EXPECT_EQ(world.find("loader"), nullptr);
    auto pending = world.loadSceneAsync("Menu");
    EXPECT_FALSE(pending->isDone());
    frames(1);
    EXPECT_TRUE(pending->isDone());
    EXPECT_EQ(world.sceneName(), "Menu");
}

TEST_F(SceneLoadTest, ObjectsAskedToSurviveKeepRunningAcrossLoads) {
    GameObject& keeper = world.createObject("achievements");
    auto& survivor = keeper.addComponent<Survivor>();
    keeper.createChild("screen");
    frames(1);
    world.loadScene("Game");
    frames(3);
    EXPECT_EQ(world.find("achievements"), &keeper);
    EXPECT_NE(keeper.findChild("screen"), nullptr);
    // One update before the request and three after it: the frame that performs the load still
    // updates the old scene's objects first, so none is lost.
    EXPECT_EQ(survivor.frames, 4);
}

TEST_F(SceneLoadTest, EveryLoadIsReported) {
    world.loadScene("Game");
    frames(1);
    const auto& events = world.events().kept();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "scene_loaded");
    EXPECT_EQ(events.back()["scene"], "Game");
    // The set-up ran frame 1, so this load falls in frame 2.
    EXPECT_EQ(events.back()["frame"], 2);
}

TEST_F(SceneLoadTest, AnUnknownSceneChangesNothing) {
    ::testing::internal::CaptureStderr();
    auto load = world.loadSceneAsync("Credits");
    frames(1);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("Credits"));
    // Done means that nothing is pending any more, not that the scene was found.
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world.sceneName(), "Menu");
    EXPECT_THAT(log, Contains("menu.update"));
}

TEST_F(SceneLoadTest, ReloadingTheSameSceneMakesFreshObjects) {
    GameObject* before = world.find("menu");
    // The id is copied now because the load destroys the object and leaves the pointer dangling.
    const GameObject::Id oldId = before->id();
    world.loadScene("Menu");
    frames(1);
    ASSERT_NE(world.find("menu"), nullptr);
    EXPECT_NE(world.find("menu")->id(), oldId);
}

} // namespace
} // namespace sky
