/*
 * Builds a whole game world on a temporary folder and steps it in fixed time slices, so that a
 * benchmark can time frames without a window. The constructor loads the game scene; after it a
 * caller plays frames with frame(), which sets no input of its own, or with replayFrame(), which
 * first feeds in a replay's input. Both end in step(), which moves the services and the world on
 * together.
 */
#pragma once

#include "platform/audio_device.hpp"
#include "platform/game_time.hpp"
#include "platform/input.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/preferences.hpp"
#include "platform/render_device.hpp"
#include "platform/replay.hpp"
#include "platform/run_options.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"
#include "scenes/scene_list.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace sky::bench {

// Everything a run of the game scene needs, headless, with a store of its own: the frames are
// the game's, as the runtime plays them.
struct GameRun {
    struct Size {
        int width;
        int height;
    };
    static constexpr Size kDefaultSize{1280, 720};

    std::filesystem::path folder;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<SpriteLibrary> sprites;
    LocalAdsProvider ads;
    std::unique_ptr<World> world;

    GameRun(bool draw, const RunOptions& options, const std::string& name, std::uint64_t seed = 1,
            Size size = kDefaultSize) {
        folder = std::filesystem::temp_directory_path() / ("skyvale-bench-" + name);
        // Wiping the folder first keeps saves of an earlier run out of this one. Runs alive at the
        // same time need different names, or the later one empties the earlier one's folder.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        prefs = std::make_unique<Preferences>(folder);
        if (draw) {
            device = RenderDevice::createOffscreen(size.width, size.height);
        }
        // Without drawing, `device` is still null here and the library is built on that null
        // pointer.
        sprites = std::make_unique<SpriteLibrary>(device.get());
        world = std::make_unique<World>(
            WorldServices{prefs.get(), audio.get(), &ads, sprites.get()}, seed);
        if (device) {
            world->setWindowSize(size.width, size.height);
        }
        // The load is applied at once instead of waiting for a frame, so callers can reach the
        // scene's components as soon as the constructor returns.
        world->loadScene(scenes::setUpGame(*world, options));
        world->applyPendingSceneLoad();
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun() {
        // The world goes first because it was given raw pointers to the services; the store goes
        // before the folder it was opened on.
        world.reset();
        prefs.reset();
        std::filesystem::remove_all(folder);
    }
    void frame() {
        world->input().beginFrame();
        step();
    }
    // Frame `frame` of `replay`: its keys, holds and taps given as the runtime gives them.
    void replayFrame(const Replay& replay, std::int64_t frame, ReplayInputs& before) {
        const ReplayInputs now = replay.inputsAt(frame);
        world->input().beginFrame();
        world->ui().beginFrame();
        applyReplayInputs(now, before, world->input());
        for (const std::string& name : releasedHolds(now, before)) {
            world->ui().hold(name, false);
        }
        for (const std::string& name : now.holds) {
            world->ui().hold(name, true);
        }
        for (const std::string& name : now.taps) {
            world->ui().tap(name);
        }
        // Both comparisons with the last frame are done, so `before` may move on. The caller
        // passes the same object for every frame, starting with an empty one.
        before = now;
        world->ui().process(world->input());
        step();
    }
    // A frame whose input was already set.
    void step() {
        // Fixed slices, not measured time, drive everything, so a slow machine plays the same game
        // seconds per frame as a fast one.
        ads.update(*world, GameTime::kFixedDeltaTime);
        world->frame(GameTime::kFixedDeltaTime);
        prefs->commit();
        audio->advance(GameTime::kFixedDeltaTime);
    }
};

} // namespace sky::bench
