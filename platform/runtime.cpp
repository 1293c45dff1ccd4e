/*
 * Takes one run of the game from its options to an exit status. Runtime::run brings up SDL, the
 * replay, the saved data, sound and a screen, then builds a Session on them, loads the first scene
 * and enters the frame loop. Each pass of the loop takes input from SDL events or from a replay,
 * steps the world, commits preferences, advances the sound, and records and draws if asked. The
 * Session only borrows its services, so it is gone before the mix is measured and the preferences
 * get their final commit.
 */
#include "platform/runtime.hpp"

#include "platform/app_lifecycle.hpp"
#include "platform/audio_device.hpp"
#include "platform/data_folder.hpp"
#include "platform/frame_pacer.hpp"
#include "platform/input.hpp"
#include "platform/local_ads_provider.hpp"
#include "platform/local_game_services.hpp"
#include "platform/mix_peak.hpp"
#include "platform/png_file.hpp"
#include "platform/preferences.hpp"
#include "platform/render_device.hpp"
#include "platform/replay.hpp"
#include "platform/save_notice.hpp"
#include "platform/scene_drawer.hpp"
#include "platform/sdl_input.hpp"
#include "platform/sprite_library.hpp"
#include "platform/world.hpp"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string_view>

namespace sky {
namespace {

constexpr const char* kTitle = "Skyvale";
// A frame that took longer than this (a breakpoint, a dragged window) counts as this long.
constexpr float kLongestFrame = 0.1f;
constexpr double kTimeEpsilon = 1e-9;
constexpr int kBadInput = 2;
// The run ended with progress the store could not save.
constexpr int kUnsavedProgress = 1;
constexpr const char* kNoDisplay =
    "skyvale: no display to open a window on; run with --headless to play without one\n";

// Without a display SDL falls back to an invisible driver (and some of its back ends complain on
// the way); a window there would be a game nobody can see.
bool displayExpected() {
#if defined(__linux__) && !defined(__ANDROID__)
    // A driver named in SDL_VIDEODRIVER is an explicit choice and is accepted here and in
    // displayAvailable, even an invisible one.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        return false;
    }
#endif
    return true;
}

bool displayAvailable() {
    if (std::getenv("SDL_VIDEODRIVER")) {
        return true;
    }
    // SDL returns null when no video driver is running, and a string_view must not be built from
    // null.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return driver != "offscreen" && driver != "dummy";
}

bool printMixPeak(const AudioDevice& audio) {
    const std::optional<MixPeaks> peaks = measureMix(audio);
    if (!peaks) {
        std::cerr << "skyvale: the mix could not be measured: " << SDL_GetError() << '\n';
        return false;
    }
    std::cout << std::fixed << std::setprecision(2) << "mix peak: summed " << peaks->summed
              << " dBFS, heard " << peaks->heard << " dBFS\n";
    return true;
}

std::uint64_t freshSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Holds what lives for one run. The options, preferences, sound and device are borrowed and must
// outlive it. world_ is declared before sdlInput_ because members are built in declaration order
// and sdlInput_ is given the world's Input. Call useDevice and load a scene before run, and
// saveRecording after it.
class Session {
public:
    // The services must have a store and a sound device.
    Session(const RunOptions& options, WorldServices services, std::optional<Replay> replay,
            std::uint64_t seed)
        : options_(options), prefs_(*services.prefs), audio_(*services.audio),
          replay_(std::move(replay)), world_(services, seed), sdlInput_(world_.input()),
          lifecycle_(prefs_,
                     options.recordPath ? AppLifecycle::Away::Stays : AppLifecycle::Away::Goes),
          pacer_(FramePacer::forRun(options, 0, FramePacer::steadyClock())) {
        // The options already include what a replay's header supplied, so recording during a
        // replay carries over its seed, touch setting and level.
        recording_.header.seed = seed;
        recording_.header.touch = options.touch;
        recording_.header.level = options.level;
        world_.setTouchScreen(options.touch);
    }

    World& world() { return world_; }
    // A null device is a headless run without a screenshot: drawer_ stays empty and nothing is
    // drawn. Otherwise the pacer, first built with a refresh rate of 0, is rebuilt with the
    // device's own rate.
    void useDevice(RenderDevice* device) {
        device_ = device;
        if (device_) {
            pacer_ =
                FramePacer::forRun(options_, device_->refreshRate(), FramePacer::steadyClock());
            drawer_.emplace(*device_, options_.debugDraw);
            const Vec2 size = device_->windowSize();
            world_.setWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
        }
    }

    // Returns the reason the run ended, which goes into the exit event.
    std::string run() {
        for (std::int64_t frame = 0;; ++frame) {
            if (const char* reason = stopReason(frame)) {
                return reason;
            }
            // Both must open the frame before pollEvents or playBack feeds them this frame's
            // input.
            world_.input().beginFrame();
            world_.ui().beginFrame();
            const float dt = frameSeconds();
            // First, so that a full-screen advert that comes or goes now does so for the whole
            // frame: all of its input goes to the advert, or all of it to the scene.
            if (AdsProvider* ads = world_.ads()) {
                ads->update(world_, dt);
            }
            if (GameServices* games = world_.games()) {
                games->update(world_, dt);
            }
            // Quitting leaves before the world steps, so this frame is not recorded and the
            // recording ends with the one before.
            if (!pollEvents()) {
                return "quit";
            }
            if (replay_) {
                playBack(frame);
            }
            world_.ui().process(world_.input());
            desktopKeys();
            world_.frame(dt);
            // After the world's step, so this frame's changes are included; the notice then asks
            // about savingBlocked with that commit already tried.
            prefs_.commit();
            saveNotice_.update(world_, prefs_.savingBlocked());
            world_.events().flush();
            audio_.advance(dt);
            if (options_.recordPath) {
                record(frame);
            }
            if (device_) {
                drawer_->draw(world_);
                firstFramePresented();
                pacer_.framePresented();
            }
            takeScreenshot();
        }
    }

    bool saveRecording() {
        if (!options_.recordPath) {
            return true;
        }
        // Lines are written only on changes, so finish adds the idle tail: with the last change at
        // frame 100 and the last recorded frame 400, the replay still lasts until 400. If no frame
        // ran, only the header is left to write.
        if (recordedUpTo_ >= 0) {
            recording_.finish(recordedUpTo_);
        }
        std::ofstream out(*options_.recordPath, std::ios::trunc);
        out << recording_.serialise();
        return static_cast<bool>(out);
    }

private:
    const char* stopReason(std::int64_t frame) const {
        const double elapsed = world_.time().unscaledTime;
        if (options_.maxSeconds && elapsed + kTimeEpsilon >= *options_.maxSeconds) {
            return "max-seconds";
        }
        // The last line's own frame is still played: with lastFrame() at 120, the run stops when
        // frame reaches 121. A time limit overrides this, and the last line's held inputs then
        // stay in force until time is up.
        if (replay_ && !options_.maxSeconds && frame > replay_->lastFrame()) {
            return "replay-end";
        }
        // A headless run wanted only for its screenshot ends once that has been attempted. Without
        // a replay, time limit or screenshot, a headless run goes on until a quit event.
        if (options_.headless && !replay_ && !options_.maxSeconds && options_.screenshotPath &&
            screenshotTaken_) {
            return "screenshot";
        }
        return nullptr;
    }

    bool pollEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                return false;
            }
            lifecycle_.handle(event);
            // Handled before sdlInput_ sees the event, so pointer positions are read against the
            // new window size.
            if (event.type == SDL_WINDOWEVENT &&
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && device_) {
                device_->handleResize();
                const Vec2 size = device_->windowSize();
                world_.setWindowSize(static_cast<int>(size.x), static_cast<int>(size.y));
            }
            // A replay is the only input of its run.
            if (!replay_) {
                sdlInput_.handle(event, world_.viewport().windowSize());
            }
        }
        return true;
    }

    // Works on the difference from the previous frame. If "a" and "b" were held and now only "b"
    // is, "a" is released and "b" is held again. replayed_ must be updated last, since both the
    // keys and the releases are compared with it.
    void playBack(std::int64_t frame) {
        const ReplayInputs now = replay_->inputsAt(frame);
        applyReplayInputs(now, replayed_, world_.input());
        for (const std::string& name : releasedHolds(now, replayed_)) {
            world_.ui().hold(name, false);
        }
        for (const std::string& name : now.holds) {
            world_.ui().hold(name, true);
        }
        for (const std::string& name : now.taps) {
            world_.ui().tap(name);
        }
        replayed_ = now;
    }

    // Muting works without a device; the fullscreen switch needs one.
    void desktopKeys() {
        const Input& input = world_.input();
        if (device_ &&
            (input.GetKeyDown("f11") || (input.GetKey("left alt") && input.GetKeyDown("return")))) {
            device_->setFullscreen(!device_->fullscreen());
        }
        if (input.GetKeyDown("m")) {
            audio_.setMuted(!audio_.muted());
        }
    }

    float frameSeconds() {
        // Headless runs are replays of game time, not of the machine's speed.
        if (options_.headless) {
            // A fixed step makes a replay advance by the same game time per frame on a fast or a
            // slow machine.
            return GameTime::kFixedDeltaTime;
        }
        const auto now = std::chrono::steady_clock::now();
        float dt = GameTime::kFixedDeltaTime;
        if (lastFrame_) {
            // After a pause of 2.5 seconds the game moves on by only 0.1, falling behind the clock
            // instead of jumping. The first frame has no earlier time to measure from and takes
            // the fixed step.
            dt = std::min(std::chrono::duration<float>(now - *lastFrame_).count(), kLongestFrame);
        }
        lastFrame_ = now;
        return dt;
    }

    // For start-up timing: the line goes out at once, not with the next frame's.
    void firstFramePresented() {
        if (!firstFrameShown_) {
            firstFrameShown_ = true;
            world_.events().emit("first_frame");
            world_.events().flush();
        }
    }

    void record(std::int64_t frame) {
        ReplayInputs inputs = sampleHeldInputs(world_.input());
        inputs.holds = world_.ui().heldNames();
        inputs.taps = world_.ui().clickedThisFrame();
        recording_.append(frame, std::move(inputs));
        // append may add no line when nothing changed, so the last frame seen is kept here for
        // finish.
        recordedUpTo_ = frame;
    }

    void takeScreenshot() {
        if (!options_.screenshotPath || screenshotTaken_ || !device_ ||
            world_.time().unscaledTime + kTimeEpsilon < options_.screenshotAtSeconds) {
            return;
        }
        // Set before writing, so a failed write is reported once and not retried each frame, and a
        // headless run waiting for the screenshot can still end.
        screenshotTaken_ = true;
        const Vec2 size = device_->windowSize();
        if (!savePng(*options_.screenshotPath, static_cast<int>(size.x), static_cast<int>(size.y),
                     device_->readPixels())) {
            std::cerr << "skyvale: could not write the screenshot " << *options_.screenshotPath
                      << '\n';
        }
    }

    const RunOptions& options_;
    Preferences& prefs_;
    AudioDevice& audio_;
    std::optional<Replay> replay_;
    // What playBack applied last; it starts with nothing held.
    ReplayInputs replayed_;
    Replay recording_;
    World world_;
    SdlInput sdlInput_;
    AppLifecycle lifecycle_;
    SaveNotice saveNotice_;
    RenderDevice* device_ = nullptr;
    std::optional<SceneDrawer> drawer_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
    FramePacer pacer_;
    bool firstFrameShown_ = false;
    bool screenshotTaken_ = false;
    std::int64_t recordedUpTo_ = -1;
};

// SDL's lifetime around a run: started first, shut down last.
struct SdlScope {
    explicit SdlScope(Uint32 flags) : ok(SDL_Init(flags) == 0) {}
    // Runs even after a failed SDL_Init, which SDL permits.
    ~SdlScope() { SDL_Quit(); }
    bool ok;
};

} // namespace

// Returns 0 for a clean run, 2 for an unreadable replay or an events file that cannot be opened,
// and 1 for other failures, including a lost recording or unsaved progress.
int Runtime::run(const std::function<std::string(World&, const RunOptions&)>& setUp) {
    const bool windowed = !options_.headless;
    if (windowed && !displayExpected()) {
        std::cerr << kNoDisplay;
        return 1;
    }
    SdlScope sdl(windowed ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER
                          : SDL_INIT_EVENTS);
    if (!sdl.ok) {
        std::cerr << "skyvale: SDL could not start: " << SDL_GetError() << '\n';
        return 1;
    }
    // Asked again because only after SDL_Init is it known which driver SDL settled on.
    if (windowed && !displayAvailable()) {
        std::cerr << kNoDisplay;
        return 1;
    }

    std::optional<Replay> replay;
    if (options_.replayPath) {
        try {
            replay = Replay::load(*options_.replayPath);
        } catch (const ReplayError& e) {
            std::cerr << "skyvale: " << *options_.replayPath << " line " << e.line << ": "
                      << e.message << '\n';
            return kBadInput;
        }
        // A replay can turn touch on but not off, and its level counts only if the options name
        // neither a level nor a level file.
        options_.touch = options_.touch || replay->header.touch;
        if (!options_.level && !options_.levelFile && replay->header.level) {
            options_.level = replay->header.level;
        }
    }
    // An explicit seed beats the replay's, which beats a fresh one. It is read here because the
    // replay is moved into the Session below.
    const std::uint64_t seed = options_.seed ? *options_.seed
                               : replay      ? replay->header.seed
                                             : freshSeed();

    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<LocalGameServices> games;
    try {
        const std::filesystem::path folder = dataFolder(options_.dataDir);
        prefs = std::make_unique<Preferences>(folder);
        games = std::make_unique<LocalGameServices>(folder);
    } catch (const std::exception& e) {
        std::cerr << "skyvale: " << e.what() << '\n';
        return 1;
    }
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(options_.headless);
    // Must be on before the run, as printMixPeak measures the sound after it.
    if (options_.mixPeak) {
        audio->keepMixLog();
    }

    std::unique_ptr<RenderDevice> device;
    if (windowed) {
        device =
            RenderDevice::createWindow(kTitle, options_.windowWidth, options_.windowHeight,
                                       options_.windowMode == RunOptions::WindowMode::Fullscreen);
        if (!device) {
            std::cerr << "skyvale: could not open a window: " << RenderDevice::lastError() << '\n';
            return 1;
        }
    } else if (options_.screenshotPath) {
        // Headless runs need a screen only to have pixels for the screenshot.
        device = RenderDevice::createOffscreen(options_.windowWidth, options_.windowHeight);
        if (!device) {
            std::cerr << "skyvale: no screen for the screenshot: " << RenderDevice::lastError()
                      << '\n';
            return 1;
        }
    }

    int status = 0;
    {
        // Declared before the Session so that they outlive it; this block ends both before the
        // device they draw on is destroyed.
        SpriteLibrary sprites(device.get());
        LocalAdsProvider ads;
        Session session(options_,
                        WorldServices{prefs.get(), audio.get(), &ads, &sprites, games.get()},
                        std::move(replay), seed);
        // Opened before setUp and the scene load, so events emitted by those can be written too.
        if (options_.eventsPath && !session.world().events().open(*options_.eventsPath)) {
            std::cerr << "skyvale: cannot write events to " << *options_.eventsPath << '\n';
            return kBadInput;
        }
        session.useDevice(device.get());
        session.world().loadScene(setUp(session.world(), options_));
        // Applies the requested load now, so the first frame already runs in the scene.
        session.world().applyPendingSceneLoad();
        const std::string reason = session.run();
        session.world().events().emit("exit", {{"reason", reason}});
        session.world().events().flush();
        if (!session.saveRecording()) {
            std::cerr << "skyvale: could not write the recording " << *options_.recordPath << '\n';
            status = 1;
        }
    }
    if (options_.mixPeak) {
        if (!printMixPeak(*audio)) {
            status = 1;
        }
    }
    // Comes after the Session's destruction, so preferences changed while it was torn down are
    // still saved.
    if (const std::optional<std::string> unsaved = prefs->finalCommit()) {
        std::cerr << "skyvale: " << *unsaved << '\n';
        status = kUnsavedProgress;
    }
    return status;
}

} // namespace sky
