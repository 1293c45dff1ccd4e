/*
 * Checks the animator files found in the asset folder, first by loading every one and then by
 * playing chosen ones in a test world. A test rigs an object from a file, steps a frame so the
 * animator is in its resting state, sets triggers or flags, steps on, and reads back the state,
 * the sprite or the colour. The expected frames come from the same sprite library that the
 * controllers are loaded with.
 */
#include "platform/animator.hpp"
#include "platform/asset_files.hpp"
#include "platform/sprite_library.hpp"
#include "platform/sprite_renderer.hpp"
#include "support/world_fixture.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr const char* kFolder = "animators";
constexpr int kSettleFrames = 180; // three seconds: longer than any one-shot clip

// Lists the .json files directly in the folder, in no fixed order, as paths relative to the asset
// root, the form the loader is given. A new animator is therefore covered by the loading test
// without being named here. A missing folder throws.
std::vector<std::string> shippedAnimators() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(assetPath(kFolder))) {
        if (entry.path().extension() == ".json") {
            files.push_back(std::string(kFolder) + "/" + entry.path().filename().string());
        }
    }
    return files;
}

// Compares the rectangles alone, leaving out sheet and pivot, so it tells frames apart only within
// one sheet.
bool sameFrame(const Sprite& a, const Sprite& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

class ShippedAnimatorsTest : public test::WorldTest {
protected:
    SpriteLibrary sprites{nullptr};

    // Makes a new object on each call, with the renderer that shown() and the fader's alpha are
    // read from. Objects of earlier cases stay in the world until the test ends. A file that fails
    // to load throws out of the test here.
    Animator& rig(const std::string& file) {
        GameObject& object = world.createObject(file);
        object.addComponent<SpriteRenderer>();
        Animator& animator = object.addComponent<Animator>();
        animator.controller = AnimatorController::load(file, sprites);
        return animator;
    }
    static const Sprite& shown(const Animator& animator) {
        return animator.getComponent<SpriteRenderer>()->sprite;
    }
};

// The loader refuses frames the sheets lack; a frame drawn at another size or pivot than the
// rest of its clip would make the figure jump while it plays.
TEST_F(ShippedAnimatorsTest, EveryAnimatorLoadsAndEachClipKeepsOneFrameSize) {
    const std::vector<std::string> files = shippedAnimators();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        std::shared_ptr<const AnimatorController> controller;
        // A file that will not load is reported with its own message, and the files after it are
        // still checked.
        try {
            controller = AnimatorController::load(file, sprites);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        for (const AnimatorController::State& state : controller->states()) {
            for (const Sprite& frame : state.clip.frames) {
                // Taken inside the loop, so an empty clip never reaches front().
                const Sprite& first = state.clip.frames.front();
                EXPECT_TRUE(frame.w == first.w && frame.h == first.h && frame.pivot == first.pivot)
                    << file << ": " << state.name;
            }
        }
    }
}

// One row of the table below: a file, the trigger to set, and what must follow. A null lastFrame
// skips the sprite check, as for the menu fader, whose colour has a test of its own.
struct TriggerCase {
    const char* file;
    const char* trigger;
    const char* playing;   // the state the trigger starts
    const char* settled;   // where the animator rests once that clip is over
    const char* lastFrame; // the frame of sprites/props it shows then; none for the walkers
};

TEST_F(ShippedAnimatorsTest, EachTriggerPlaysItsClipAndSettles) {
    const TriggerCase cases[] = {
        {"animators/slime.json", "Attack", "attack", "walk", nullptr},
        {"animators/goblin.json", "Attack", "attack", "walk", nullptr},
        {"animators/chest.json", "Open", "opening", "open", "chest_open"},
        {"animators/potion.json", "Explode", "explode", "done", "empty"},
        {"animators/hit_particles.json", "Play", "burst", "done", "empty"},
        {"animators/flame_effect.json", "Play", "burst", "done", "empty"},
        {"animators/pump.json", "Pump", "pumping", "idle", "pump_0"},
        {"animators/menu_fader.json", "ToBlack", "darken", "clear", nullptr},
        {"animators/menu_fader.json", "ToWhite", "darken", "clear", nullptr},
    };
    for (const TriggerCase& c : cases) {
        Animator& animator = rig(c.file);
        frames(1);
        const std::string resting = animator.currentState();
        // Without this a file that already rests in the expected state would pass though its
        // trigger did nothing.
        EXPECT_NE(resting, c.playing) << c.file;
        animator.SetTrigger(c.trigger);
        // A single frame is all a trigger gets to start its clip.
        frames(1);
        EXPECT_EQ(animator.currentState(), c.playing) << c.file;
        frames(kSettleFrames);
        EXPECT_EQ(animator.currentState(), c.settled) << c.file;
        if (c.lastFrame) {
            EXPECT_TRUE(sameFrame(shown(animator), sprites.sprite("sprites/props", c.lastFrame)))
                << c.file << " ends on " << c.lastFrame;
        }
    }
}

TEST_F(ShippedAnimatorsTest, EffectsWaitUnseenAndPlayAgainOnEveryTrigger) {
    for (const char* file : {"animators/hit_particles.json", "animators/flame_effect.json"}) {
        Animator& animator = rig(file);
        const Sprite empty = sprites.sprite("sprites/props", "empty");
        frames(1);
        EXPECT_TRUE(sameFrame(shown(animator), empty)) << file;
        // The second round starts from wherever the first one ended, so an effect that plays once
        // and then ignores its trigger fails here.
        for (int burst = 0; burst < 2; ++burst) {
            animator.SetTrigger("Play");
            frames(1);
            EXPECT_EQ(animator.currentState(), "burst") << file << " burst " << burst;
            EXPECT_FALSE(sameFrame(shown(animator), empty)) << file << " burst " << burst;
            // Lets the burst run out before the next trigger is set.
            frames(kSettleFrames);
        }
    }
}

// The menu's overlay hides the screen change: it must cover the screen fully on the way and be
// gone again soon after, or the change shows or the next menu stays dimmed.
TEST_F(ShippedAnimatorsTest, TheMenuFaderCoversTheScreenThenClears) {
    constexpr int kFadeFrames = 33; // a little over half a second
    for (const char* trigger : {"ToBlack", "ToWhite"}) {
        Animator& fader = rig("animators/menu_fader.json");
        // Reads the renderer's colour afresh at each call, so it follows the fade.
        const auto alpha = [&] { return fader.getComponent<SpriteRenderer>()->color.a; };
        frames(1);
        EXPECT_FLOAT_EQ(alpha(), 0.0f) << trigger;
        fader.SetTrigger(trigger);
        // The highest alpha seen, since the peak may last a single frame. Stepping one frame at a
        // time keeps it from being missed, and some frame must reach full cover, not merely come
        // near it.
        float darkest = 0.0f;
        for (int i = 0; i < kFadeFrames; ++i) {
            frames(1);
            darkest = std::max(darkest, alpha());
        }
        EXPECT_FLOAT_EQ(darkest, 1.0f) << trigger;
        // Read after the same 33 frames, so darkening and clearing must both fit into that time.
        EXPECT_EQ(fader.currentState(), "clear") << trigger;
        EXPECT_FLOAT_EQ(alpha(), 0.0f) << trigger;
    }
}

// Starts from a running player, so the death has to break into another state.
TEST_F(ShippedAnimatorsTest, ThePlayerStaysDeadWhateverElseIsAsked) {
    Animator& player = rig("animators/player.json");
    player.SetBool("isRunning", true);
    frames(10);
    player.SetTrigger("Dead");
    frames(1);
    // Stops here on failure: the rest means nothing unless the player is dead.
    ASSERT_EQ(player.currentState(), "death");
    for (const char* trigger : {"Melee attack", "Jump melee attack", "Player throw attack"}) {
        player.SetTrigger(trigger);
    }
    // The attacks and the jump are all pending together when the frames run, and any of them that
    // could leave the death state has three seconds to do so.
    player.SetBool("isJumping", true);
    frames(kSettleFrames);
    EXPECT_EQ(player.currentState(), "death");
    // The state's name alone would not show that the clip has come to rest on this frame.
    EXPECT_TRUE(sameFrame(shown(player), sprites.sprite("sprites/player", "death_5")));
}

} // namespace
} // namespace sky
