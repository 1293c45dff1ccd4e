#include "level/game_manager.hpp"
#include "platform/app_lifecycle.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "scenes/scene_list.hpp"
#include "support/runtime_world.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kSettleFrames = 30;
constexpr int kAwayFrames = 120;

SDL_Event appEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

// The first level of the real game scene with its music on, run as the runtime runs it headless,
// with the app's news reaching it the runtime's way: pushed on SDL's queue and polled between
// frames.
class AwayGame : public test::RuntimeWorld {
public:
    explicit AwayGame(AppLifecycle::Away away = AppLifecycle::Away::Goes)
        : RuntimeWorld(1), lifecycle(prefs, away) {
        prefs.SetInt(progress::kMusic, 1);
        RunOptions options;
        options.headless = true;
        options.level = 0;
        world.loadScene(scenes::setUpGame(world, options));
        world.applyPendingSceneLoad();
        frames(kSettleFrames);
    }
    ~AwayGame() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    bool sdlStarted() const { return sdlStarted_; }
    void send(const std::vector<SDL_Event>& events) {
        for (SDL_Event event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            lifecycle.handle(event);
        }
    }

    GameManager& manager() const {
        return *world.findWithTag(tags::kManager)->getComponent<GameManager>();
    }
    bool pauseShown() const { return manager().pauseCanvas->activeInHierarchy(); }
    bool musicPlaying() const {
        return manager().Music->getComponent<AudioSource>()->isPlaying() && !audio->paused();
    }

    AppLifecycle lifecycle;

private:
    bool sdlStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
};

struct AwayCase {
    const char* name;
    std::vector<SDL_Event> away;
    std::vector<SDL_Event> back;
};

// A phone sends its app to the background and back; a desktop window loses and regains the focus.
const std::vector<AwayCase> kAwayCases = {
    {"background",
     {appEvent(SDL_APP_WILLENTERBACKGROUND), appEvent(SDL_APP_DIDENTERBACKGROUND)},
     {appEvent(SDL_APP_WILLENTERFOREGROUND), appEvent(SDL_APP_DIDENTERFOREGROUND)}},
    {"focus",
     {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
     {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}},
};

TEST(AppLifecycle, GoingAwayPausesTheLevelAndTheMusicComingBackResumesOnlyTheMusic) {
    for (const AwayCase& c : kAwayCases) {
        SCOPED_TRACE(c.name);
        AwayGame game;
        ASSERT_TRUE(game.sdlStarted()) << SDL_GetError();
        ASSERT_FALSE(game.pauseShown());
        ASSERT_TRUE(game.musicPlaying());

        game.send(c.away);
        game.frames(1);
        EXPECT_TRUE(game.pauseShown());
        EXPECT_FALSE(game.musicPlaying());
        EXPECT_EQ(game.events("pause").size(), 1u);

        const double levelTime = game.world.time().time;
        game.frames(kAwayFrames);
        EXPECT_EQ(game.world.time().time, levelTime);
        EXPECT_FALSE(game.musicPlaying());
        EXPECT_EQ(game.events("pause").size(), 1u);

        game.send(c.back);
        game.frames(1);
        EXPECT_TRUE(game.musicPlaying());
        // The player comes back to the pause screen and resumes when ready.
        EXPECT_TRUE(game.pauseShown());
        EXPECT_TRUE(game.events("resume").empty());
        game.frames(kAwayFrames);
        EXPECT_EQ(game.world.time().time, levelTime);
    }
}

TEST(AppLifecycle, StaysAwayWhileEitherTheBackgroundOrALostFocusLasts) {
    AwayGame game;
    ASSERT_TRUE(game.sdlStarted()) << SDL_GetError();
    game.send({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), appEvent(SDL_APP_WILLENTERBACKGROUND)});
    game.send({appEvent(SDL_APP_DIDENTERFOREGROUND)});
    game.frames(1);
    EXPECT_FALSE(game.musicPlaying());
    game.send({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    game.frames(1);
    EXPECT_TRUE(game.musicPlaying());
}

// A recorded run plays on, as its replay will, and still saves before it may be ended.
TEST(AppLifecycle, ARecordedRunNeverGoesAwayButStillSaves) {
    constexpr const char* kKey = "Lifecycle probe";
    AwayGame game(AppLifecycle::Away::Stays);
    ASSERT_TRUE(game.sdlStarted()) << SDL_GetError();
    game.prefs.SetInt(kKey, 7);
    game.send({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), appEvent(SDL_APP_WILLENTERBACKGROUND)});
    EXPECT_EQ(Preferences(game.folder.path()).GetInt(kKey), 7);
    const double levelTime = game.world.time().time;
    game.frames(kAwayFrames);
    EXPECT_FALSE(game.pauseShown());
    EXPECT_TRUE(game.musicPlaying());
    EXPECT_GT(game.world.time().time, levelTime);
}

// Between frames nothing else writes the store: a key set since the last frame's commit is on
// disk only if the event itself commits it.
TEST(AppLifecycle, EveryKeyIsOnDiskBeforeTheSystemMayEndTheApp) {
    constexpr const char* kKey = "Lifecycle probe";
    for (const Uint32 type :
         {SDL_APP_WILLENTERBACKGROUND, SDL_APP_TERMINATING, SDL_APP_LOWMEMORY}) {
        SCOPED_TRACE(type);
        AwayGame game;
        ASSERT_TRUE(game.sdlStarted()) << SDL_GetError();
        game.prefs.SetInt(kKey, 7);
        game.send({appEvent(type)});
        EXPECT_EQ(Preferences(game.folder.path()).GetInt(kKey), 7);
    }
}

} // namespace
} // namespace sky
