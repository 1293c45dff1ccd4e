/*
 * Runs a GameManager in a headless World and checks what it leaves behind in preferences, kept
 * events, scene loads and the objects wired to it. SetUp registers the scenes and makes the level
 * templates, then open() loads "Game", which calls buildGame() and runs one frame. Whatever that
 * build or the manager's start reads (preferences, levels, withAdsManager) must therefore be set
 * before open(). The tests then call the manager directly and move time on with frames(), so
 * delays are counted in frames. A reload builds new objects, which is why manager(), player() and
 * object() look them up afresh on each call.
 */
#include "level/game_manager.hpp"
#include "level/sound_manager.hpp"
#include "menu/ads_manager.hpp"
#include "platform/ads_provider.hpp"
#include "platform/animator.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

// The frame counts below hold for this step only: 60 frames make one second, so 1.5 s is 90 frames
// and 1.25 s is 75.
constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr int kLevelCount = 3;
// Images of each kind on the HUD and on the win screen, and so also the most finds of one kind
// that are counted.
constexpr int kSlots = 3;
constexpr int kWinScreenFrames = 60; // 1 s
constexpr int kTimeStopFrames = 90;  // 1.5 s
constexpr int kGameOverFrames = 75;  // 1.25 s

// Counts its wake-ups, so a test sees whether a spawned level came to life.
class LevelProbe : public Component {
public:
    explicit LevelProbe(int& woke) : woke_(woke) {}
    void awake() override { ++woke_; }

private:
    // Refers to an element of the fixture's levelWakes, so that vector must keep its size once the
    // templates exist. Resetting it with std::fill is fine, because the elements stay where they
    // are.
    int& woke_;
};

// Remembers what the level manager asked of the advertising provider, in order.
class FakeAds : public AdsProvider {
public:
    std::vector<std::string> calls;
    // The answer to interstitialLoaded(). The advert test needs it to be true to see a "show"
    // call.
    bool loaded = true;

    void initialise(const std::string&) override {}
    void loadInterstitial(const std::string&) override { calls.push_back("load"); }
    bool interstitialLoaded() const override { return loaded; }
    void showInterstitial() override { calls.push_back("show"); }
    void showBanner(const std::string&) override {}
    void hideBanner() override {}
    void loadRewarded(const std::string&) override {}
    bool rewardedLoaded() const override { return false; }
    void showRewarded() override {}
    // The listener is dropped, so no advert callback ever reaches the game from this fake.
    void setListener(Listener) override {}
    bool holdsScreen() const override { return false; }
    void update(World&, float) override {}
};

// Declares the animator parameters that the game code sets and the tests read back. Both lists are
// taken by value, so their strings can be moved into the controller.
std::shared_ptr<const AnimatorController> controllerWith(std::vector<std::string> bools,
                                                         std::vector<std::string> triggers) {
    AnimatorController c;
    for (auto& b : bools) {
        c.addBool(std::move(b));
    }
    for (auto& t : triggers) {
        c.addTrigger(std::move(t));
    }
    c.addState({"still", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// The width serves as the picture's identity: a test tells a flame (7) from a chest (9) or an
// unfilled slot (0) by sprite.w alone.
Sprite pictureOfWidth(int w) {
    Sprite s;
    s.w = w;
    s.h = w;
    return s;
}

// The "Game" scene as the level manager sees it: HUD and win screen with three flame and three
// chest images each, pause screen and dimmer, fader, music, a player and three levels.
class GameManagerTest : public ::testing::Test {
protected:
    const Sprite flame = pictureOfWidth(7);
    const Sprite chest = pictureOfWidth(9);

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the folder exists before prefs opens it, and prefs and ads outlive the world
    // that holds pointers to them.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    FakeAds ads;
    World world{WorldServices{&prefs, nullptr, &ads}};
    // buildGame() hands this list to the manager, so a test that swaps a level must do so before
    // open().
    std::vector<TemplateRef> levels;
    // One counter for each level, plus a spare at index kLevelCount for the level that fails to
    // build.
    std::vector<int> levelWakes = std::vector<int>(kLevelCount + 1, 0);
    bool withAdsManager = false;
    // Counts the builds of the scene, including the one made by open() itself.
    int gameLoads = 0;
    int menuLoads = 0;

    void SetUp() override {
        // Without this the tests could not read events back through kept().
        world.events().keepInMemory(true);
        for (int i = 0; i < kLevelCount; ++i) {
            levels.push_back(level(i));
        }
        world.registerScene("Game", [this](World&) {
            ++gameLoads;
            buildGame();
        });
        // The menu is left empty. Only the number of times it is loaded matters here.
        world.registerScene("Menu", [this](World&) { ++menuLoads; });
    }

    TemplateRef level(int number) {
        int& woke = levelWakes[static_cast<std::size_t>(number)];
        // Capturing woke by reference binds to the vector element and not to the local name, so
        // the template can still be used after this function has returned.
        return makeTemplate("Level " + std::to_string(number),
                            [&woke](GameObject& o) { o.addComponent<LevelProbe>(woke); });
    }

    // Creates the images in slot order, named for example "HUD flame 0" to "HUD flame 2". The
    // tests compare the slots by that order.
    std::vector<Image*> images(GameObject& parent, const std::string& kind) {
        std::vector<Image*> found;
        for (int i = 0; i < kSlots; ++i) {
            found.push_back(
                &parent.createChild(kind + " " + std::to_string(i)).addComponent<Image>());
        }
        return found;
    }

    void buildGame() {
        GameObject& sounds = world.createObject("Player sounds");
        sounds.setTag(tags::kPlayerSounds);
        sounds.addComponent<SoundManager>();

        GameObject& player = world.createObject("Player");
        player.setTag(tags::kPlayer);
        RigidbodySettings floating;
        // The scene has no ground, so with gravity the player would fall during the longer runs of
        // frames.
        floating.gravityScale = 0.0f;
        player.addComponent<Rigidbody2D>(floating);
        player.addComponent<SpriteRenderer>();
        player.addComponent<Animator>().controller =
            controllerWith({"isJumping", "isFalling", "isRunning"}, {});
        player.addComponent<PlayerMovement>();

        GameObject& hud = world.createObject("HUD");
        GameObject& win = world.createObject("Win screen");
        GameObject& pause = world.createObject("Pause screen");
        GameObject& dimmer = world.createObject("Dimmer");
        dimmer.addComponent<SpriteRenderer>();
        GameObject& fader = world.createObject("Fader");
        fader.addComponent<Animator>().controller =
            controllerWith({}, {"Total transparent", "Black", "Total black"});
        GameObject& music = world.createObject("Music");
        if (withAdsManager) {
            // Keeps the manager from asking for an advert at the start. The advert test expects no
            // calls at all until time stops, and then exactly "show" and "load".
            world.createObject("Ads").addComponent<AdsManager>().loadOnStart = false;
        }

        // Comes last because its fields point to the objects made above. They are filled in after
        // addComponent returns but before the scene's first frame, in which the manager starts.
        GameObject& managerObject = world.createObject("Game manager");
        managerObject.setTag(tags::kManager);
        auto& m = managerObject.addComponent<GameManager>();
        m.gameCanvas = &hud;
        m.guiFlames = images(hud, "HUD flame");
        m.guiChests = images(hud, "HUD chest");
        m.winCanvas = &win;
        m.flamesSprites = images(win, "Win flame");
        m.chestsSprites = images(win, "Win chest");
        m.pauseCanvas = &pause;
        m.PauseblackScreen = &dimmer;
        m.blackScreen = &fader;
        m.Music = &music;
        m.flameSprite = flame;
        m.chestSprite = chest;
        m.levels = levels;
    }

    // Loads "Game" and runs its first frame, in which everything starts.
    void open() {
        // loadScene only requests the load. Applying it here builds the scene at once, so the
        // single frame that follows already belongs to the new objects.
        world.loadScene("Game");
        world.applyPendingSceneLoad();
        frames(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.frame(kFrame);
        }
    }

    // Usable only while "Game" is loaded, as the lookup is dereferenced unchecked. Don't hold the
    // reference across a reload.
    GameManager& manager() const {
        return *world.findWithTag(tags::kManager)->getComponent<GameManager>();
    }
    PlayerMovement& player() const {
        return *world.findWithTag(tags::kPlayer)->getComponent<PlayerMovement>();
    }
    // Objects by name, inactive ones too.
    GameObject& object(const std::string& name) const {
        // Goes through the manager's own pointers, so it knows just these six objects.
        for (GameObject* o : {manager().gameCanvas, manager().winCanvas, manager().pauseCanvas,
                              manager().PauseblackScreen, manager().blackScreen, manager().Music}) {
            if (o->name() == name) {
                return *o;
            }
        }
        // A mistyped name ends the test with that name in the message instead of a null
        // dereference.
        throw std::invalid_argument(name);
    }
    bool active(const std::string& name) const { return object(name).activeSelf(); }
    // Relies on the trigger still being set when it is read, for example after the frame that
    // open() runs.
    bool faderTrigger(const char* trigger) const {
        return object("Fader").getComponent<Animator>()->GetTrigger(trigger);
    }
    // Returns the matching events as text. The callers use only how many there are.
    std::vector<std::string> events(const std::string& name) {
        std::vector<std::string> found;
        for (const auto& e : world.events().kept()) {
            if (e["event"] == name) {
                found.push_back(e.dump());
            }
        }
        return found;
    }
    // Tells a key that was never written from one stored as 0, which the number from GetInt cannot
    // show.
    bool hasKey(const std::string& key) const {
        const auto entries = prefs.entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Preferences::Entry& e) { return e.key == key; });
    }
    void collect(int flames, int chests) {
        for (int i = 0; i < flames; ++i) {
            manager().AddCollected("Flame");
        }
        for (int i = 0; i < chests; ++i) {
            manager().AddCollected("Chests");
        }
    }
};

TEST_F(GameManagerTest, StartRunsTheClockShowsTheHudAndSpawnsTheCurrentLevel) {
    prefs.SetInt(progress::kCurrentLevel, 1);
    // Starts from stopped time, as a pause or a finished level leaves it, so the 1 expected below
    // has to come from the manager's start.
    world.setTimeScale(0.0f);
    open();
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(active("Win screen"));
    EXPECT_FALSE(active("Pause screen"));
    EXPECT_TRUE(faderTrigger("Total transparent"));
    ASSERT_NE(world.find("Level 1(Clone)"), nullptr);
    EXPECT_EQ(world.find("Level 1(Clone)")->transform().position(), (Vec2{0.0f, 0.0f}));
    // Only index 1 is counted, and once: the stored level was spawned a single time and no other
    // one woke.
    EXPECT_EQ(levelWakes, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), 1);
}

TEST_F(GameManagerTest, StartIgnoresExactlyTheListedLayerPairs) {
    // Each pair has its smaller layer first, because the loop below asks only for b >= a. A pair
    // written as {10, 9} would never be matched, and the check of 9 with 10 would fail.
    const std::set<std::pair<int, int>> ignored{{11, 11}, {9, 10},  {9, 9},   {9, 13}, {11, 14},
                                                {9, 14},  {12, 14}, {11, 15}, {9, 15}, {12, 15},
                                                {8, 15},  {13, 13}, {11, 13}, {13, 14}};
    open();
    for (int a = 0; a < kPhysicsLayerCount; ++a) {
        for (int b = a; b < kPhysicsLayerCount; ++b) {
            EXPECT_EQ(world.physics().getIgnoreLayerCollision(a, b), ignored.contains({a, b}))
                << a << " and " << b;
        }
    }
}

TEST_F(GameManagerTest, MusicPlaysExactlyWhenMusicIsNotZero) {
    // The absent case has to come first: preferences last for the whole test, so once 0 or 1 is
    // stored the key stays.
    for (const std::optional<int> music :
         {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1}}) {
        SCOPED_TRACE(music ? std::to_string(*music) : "absent");
        if (music) {
            prefs.SetInt(progress::kMusic, *music);
        }
        open();
        EXPECT_EQ(active("Music"), music.value_or(0) != 0);
    }
}

// A number with no level is never played as another one: the manager says so, plays none and
// sends the player back to the menu, and the stored number stays as it was.
TEST_F(GameManagerTest, ALevelNumberOutOfRangeGoesBackToTheMenuAndPlaysNoLevel) {
    // Just past the end (3), far past it (10) and below zero (-1).
    for (const int stored : {kLevelCount, kLevelCount + 7, -1}) {
        SCOPED_TRACE(stored);
        prefs.SetInt(progress::kCurrentLevel, stored);
        std::fill(levelWakes.begin(), levelWakes.end(), 0);
        const int menus = menuLoads;
        // The capture has to begin before open(), since the message is written while the scene
        // starts.
        testing::internal::CaptureStderr();
        open();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("level " + std::to_string(stored) +
                            ": there is no such level; the game has 3 levels, 0 to 2"),
                  std::string::npos)
            << said;
        EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), stored);
        EXPECT_EQ(levelWakes, (std::vector<int>{0, 0, 0, 0}));
        // The manager's request for the menu is already carried out within the frame that open()
        // runs.
        EXPECT_EQ(menuLoads, menus + 1);
        const auto refused = test::eventsNamed(world, "level_refused");
        ASSERT_FALSE(refused.empty());
        // The rows share one event log, so only the newest entry belongs to this row.
        EXPECT_EQ(refused.back()["level"], stored);
    }
}

TEST_F(GameManagerTest, ALevelWhoseBuildThrowsLeavesNothingAndTheLastLevelIsPlayed) {
    int& brokenWoke = levelWakes[kLevelCount];
    // Fails half way: the object already has a component and a child when the exception leaves the
    // builder. The checks below make sure that neither piece stays in the world and that the probe
    // never wakes.
    levels[0] = makeTemplate("Broken", [&brokenWoke](GameObject& o) {
        o.addComponent<LevelProbe>(brokenWoke);
        o.createChild("Half a tile map");
        throw std::runtime_error("levels/broken.json: tiles[3]: expected a number");
    });
    testing::internal::CaptureStderr();
    open();
    frames(1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("levels/broken.json: tiles[3]: expected a number"), std::string::npos)
        << said;
    // No level was stored, so level 0 was tried first. The fallback then stores its own number, 2.
    EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), kLevelCount - 1);
    EXPECT_EQ(levelWakes, (std::vector<int>{0, 0, 1, 0})) << "the broken level never woke";
    EXPECT_EQ(world.find("Broken(Clone)"), nullptr);
    EXPECT_EQ(world.find("Half a tile map"), nullptr);
    EXPECT_NE(world.find("Level 2(Clone)"), nullptr);
}

TEST_F(GameManagerTest, FoundFlamesAndChestsFillTheHudSlotsInOrder) {
    open();
    collect(2, 1);
    EXPECT_EQ(manager().collectedFlames, 2);
    EXPECT_EQ(manager().collectedChests, 1);
    // After two flames and one chest this gives {7, 7, 0} and {9, 0, 0}, so the slots fill from
    // the front.
    const auto widths = [](const std::vector<Image*>& slots) {
        std::vector<int> w;
        for (const Image* i : slots) {
            w.push_back(i->sprite.w);
        }
        return w;
    };
    EXPECT_EQ(widths(manager().guiFlames), (std::vector<int>{flame.w, flame.w, 0}));
    EXPECT_EQ(widths(manager().guiChests), (std::vector<int>{chest.w, 0, 0}));
    // Two more flames would make four, but there are three slots, so the count stops at 3.
    collect(2, 0);
    EXPECT_EQ(manager().collectedFlames, kSlots) << "a find beyond the slots is not counted";
}

TEST_F(GameManagerTest, AWinKeepsTheBestCountsOfTheLevel) {
    struct Row {
        const char* label;
        int stored;
        int attempt;
        int expected;
    };
    // One level each, so that every row starts from its own stored counts.
    const Row rows[kLevelCount] = {
        {"stored 2, attempt 1 keeps 2", 2, 1, 2},
        {"stored 2, attempt 3 writes 3", 2, 3, 3},
        {"stored 2, attempt 2 keeps 2", 2, 2, 2},
    };
    for (int level = 0; level < kLevelCount; ++level) {
        const Row& row = rows[level];
        SCOPED_TRACE(row.label);
        prefs.SetInt(progress::kCurrentLevel, level);
        prefs.SetInt(progress::levelFlamesKey(level), row.stored);
        prefs.SetInt(progress::levelChestsKey(level), row.stored);
        // Builds a new manager, so the finds of the previous row are not carried into this one.
        open();
        collect(row.attempt, row.attempt);
        manager().Win();
        EXPECT_EQ(prefs.GetInt(progress::levelFlamesKey(level)), row.expected);
        EXPECT_EQ(prefs.GetInt(progress::levelChestsKey(level)), row.expected);
    }
}

TEST_F(GameManagerTest, AWinWithNothingFoundWritesNoBestCounts) {
    open();
    manager().Win();
    // Not even a 0 is written, though the win still unlocks level 1.
    EXPECT_FALSE(hasKey(progress::levelFlamesKey(0)));
    EXPECT_FALSE(hasKey(progress::levelChestsKey(0)));
    EXPECT_EQ(prefs.GetInt(progress::levelUnlockKey(1)), 1);
}

TEST_F(GameManagerTest, AWinBanksTheCoinsUnlocksTheNextLevelAndHidesWhatWasNotFound) {
    // Level 2 is the last one, yet its win still writes the unlock key for 3.
    prefs.SetInt(progress::kCurrentLevel, 2);
    prefs.SetInt(progress::levelFlamesKey(2), 3);
    prefs.SetInt(progress::kCoins, 40);
    prefs.SetInt(progress::kTempCoins, 25);
    open();
    collect(2, 0);
    manager().Win();
    // 40 banked coins and 25 from this run make 65, and the run's own count goes back to 0 so that
    // it cannot be banked twice.
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 65);
    EXPECT_EQ(prefs.GetInt(progress::kTempCoins), 0);
    EXPECT_EQ(prefs.GetInt(progress::levelUnlockKey(3)), 1) << "even with no better count";
    EXPECT_EQ(prefs.GetInt(progress::levelFlamesKey(2)), 3);
    EXPECT_TRUE(faderTrigger("Black"));
    const auto colours = [](const std::vector<Image*>& images) {
        std::vector<Color> c;
        for (const Image* i : images) {
            c.push_back(i->color);
        }
        return c;
    };
    const Color shown = Color::white();
    const Color hidden = Color::black(0.0f);
    // The win screen shows this attempt and not the record: two flames were found, so the third
    // image is hidden although 3 is stored as the best count.
    EXPECT_EQ(colours(manager().flamesSprites), (std::vector<Color>{shown, shown, hidden}));
    EXPECT_EQ(colours(manager().chestsSprites), (std::vector<Color>{hidden, hidden, hidden}));
    EXPECT_EQ(events("win").size(), 1u);
    // Takes the newest kept event, so the win has to be the last thing logged.
    const auto win = world.events().kept().back();
    EXPECT_EQ(win["level"], 2);
    EXPECT_EQ(win["flames"], 2);
    EXPECT_EQ(win["chests"], 0);
    EXPECT_EQ(win["coins"], 65);
}

TEST_F(GameManagerTest, TheWinScreenComesAfterOneSecondAndTimeStopsHalfASecondLater) {
    // The instance pointer is static. One left over from another test would bring adverts into
    // this one.
    ASSERT_EQ(AdsManager::instance, nullptr);
    open();
    manager().Win();
    // Checks both sides of each switch: the HUD is still up at frame 59 and gone at 60, and time
    // runs at frame 89 and stands at 90. The five extra frames show that the state then holds.
    for (int f = 1; f <= kTimeStopFrames + 5; ++f) {
        frames(1);
        SCOPED_TRACE(f);
        EXPECT_EQ(active("Win screen"), f >= kWinScreenFrames);
        EXPECT_EQ(active("HUD"), f < kWinScreenFrames);
        EXPECT_EQ(world.time().timeScale, f >= kTimeStopFrames ? 0.0f : 1.0f);
    }
    EXPECT_TRUE(ads.calls.empty()) << "no advertising manager: no advert calls";
}

TEST_F(GameManagerTest, TheStoppedWinScreenShowsTheLoadedAdvertThenLoadsTheNext) {
    withAdsManager = true;
    open();
    ASSERT_NE(AdsManager::instance, nullptr);
    manager().Win();
    // Stops one frame short of the time stop, so the next single frame must make both calls.
    frames(kTimeStopFrames - 1);
    EXPECT_TRUE(ads.calls.empty());
    frames(1);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"show", "load"}));
}

TEST_F(GameManagerTest, GameOverFadesOutAndReloadsTheLevelWithTheCoinsUnbanked) {
    prefs.SetInt(progress::kCoins, 40);
    prefs.SetInt(progress::kTempCoins, 25);
    open();
    Animator& playerAnim = *player().getComponent<Animator>();
    // Set by hand after open(), so the false values checked below can only come from GameOver.
    for (const char* b : {"isJumping", "isFalling", "isRunning"}) {
        playerAnim.SetBool(b, true);
    }
    manager().GameOver();
    EXPECT_FALSE(active("HUD"));
    EXPECT_TRUE(faderTrigger("Total black"));
    for (const char* b : {"isJumping", "isFalling", "isRunning"}) {
        EXPECT_FALSE(playerAnim.GetBool(b)) << b;
    }
    // With 75 frames of delay, the 74th must still show the one load made by open(), and the next
    // frame brings the second.
    frames(kGameOverFrames - 1);
    EXPECT_EQ(gameLoads, 1);
    frames(1);
    EXPECT_EQ(gameLoads, 2);
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 40);
    // The run's 25 coins are neither banked nor cleared, so they carry over into the reloaded
    // level.
    EXPECT_EQ(prefs.GetInt(progress::kTempCoins), 25);
    EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), 0);
}

TEST_F(GameManagerTest, PauseStopsTimeAndInputAndResumeAlwaysRestartsThem) {
    open();
    SpriteRenderer& dimmer = *object("Dimmer").getComponent<SpriteRenderer>();
    // The argument picks the action: 1 pauses and 2 resumes.
    manager().PauseManager(1);
    EXPECT_TRUE(player().stopCommands);
    EXPECT_TRUE(active("Pause screen"));
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(dimmer.color, Color::black(0.8f));

    // A second pause changes nothing, even after something else moved on meanwhile.
    player().stopCommands = false;
    world.setTimeScale(1.0f);
    manager().PauseManager(1);
    // Had the second pause acted, it would have locked the player and stopped time again, undoing
    // the two values set by hand.
    EXPECT_FALSE(player().stopCommands);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(events("pause").size(), 1u);

    // The first pass resumes a real pause and the second has none to resume. The paused state is
    // set by hand before each, so the resume has to restore it even when the manager does not
    // count itself as paused.
    for (int resume = 0; resume < 2; ++resume) {
        SCOPED_TRACE(resume == 0 ? "paused" : "not paused");
        player().stopCommands = true;
        world.setTimeScale(0.0f);
        object("Pause screen").setActive(true);
        manager().PauseManager(2);
        EXPECT_FALSE(player().stopCommands);
        EXPECT_FALSE(active("Pause screen"));
        EXPECT_EQ(world.time().timeScale, 1.0f);
        EXPECT_EQ(dimmer.color, Color::black(0.0f));
    }
    manager().PauseManager(1);
    EXPECT_EQ(events("pause").size(), 2u) << "resumed, so it pauses again";
}

// The win is final: a game over after it neither fades out nor reloads, a second win banks
// nothing more, and resuming from a pause keeps the player locked as the level's end left it.
TEST_F(GameManagerTest, AWonLevelStaysWon) {
    prefs.SetInt(progress::kTempCoins, 25);
    open();
    // Input is locked by hand before the win. On a level that is not won, a resume would clear
    // this flag, as the pause test shows.
    player().stopCommands = true;
    manager().Win();
    // Fresh coins make a second banking visible: the total would become 35 instead of 25.
    prefs.SetInt(progress::kTempCoins, 10);
    manager().Win();
    EXPECT_EQ(prefs.GetInt(progress::kCoins), 25);
    EXPECT_EQ(events("win").size(), 1u);
    manager().GameOver();
    EXPECT_TRUE(events("game_over").empty());
    EXPECT_FALSE(faderTrigger("Total black"));
    manager().PauseManager(1);
    manager().PauseManager(2);
    EXPECT_TRUE(player().stopCommands);
    // 76 frames are past the 75 of a game over, so a reload still under way would have been
    // counted. They also stay below the 90 at which the win stops time.
    frames(kGameOverFrames + 1);
    EXPECT_EQ(gameLoads, 1);
}

TEST_F(GameManagerTest, SceneButtonsLoadTheirScenes) {
    struct Row {
        const char* label;
        // PauseManager and LoadScene both take one int, so a single member pointer type covers all
        // rows.
        void (GameManager::*call)(int);
        int argument;
        int gameLoads;
        int menuLoads;
        int currentLevel;
    };
    const Row rows[] = {
        {"pause 3 restarts", &GameManager::PauseManager, 3, 1, 0, 1},
        {"pause 4 leaves", &GameManager::PauseManager, 4, 0, 1, 1},
        {"pause 5 does nothing", &GameManager::PauseManager, 5, 0, 0, 1},
        {"scene 0 leaves", &GameManager::LoadScene, 0, 0, 1, 1},
        {"scene 1 replays", &GameManager::LoadScene, 1, 1, 0, 1},
        {"scene 2 plays the next level", &GameManager::LoadScene, 2, 1, 0, 2},
        {"scene 3 does nothing", &GameManager::LoadScene, 3, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        prefs.SetInt(progress::kCurrentLevel, 1);
        open();
        // Taken after open(), which adds a Game load of its own, so the differences below count
        // only what the button did.
        const int games = gameLoads;
        const int menus = menuLoads;
        (manager().*row.call)(row.argument);
        // Checked before the next frame, because the number must be stored by the time the scene
        // is built again. Only "scene 2" moves it, from 1 to 2.
        EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), row.currentLevel);
        frames(1);
        EXPECT_EQ(gameLoads - games, row.gameLoads);
        EXPECT_EQ(menuLoads - menus, row.menuLoads);
    }
}

// Next on the last level's win screen leads to the menu with the game's end, never to a level
// past the list, and the stored number stays on the last level.
TEST_F(GameManagerTest, TheNextLevelAfterTheLastOneIsTheGamesEndInTheMenu) {
    prefs.SetInt(progress::kCurrentLevel, kLevelCount - 1);
    open();
    manager().Win();
    manager().LoadScene(2);
    // One frame is enough for a scene load in the button test. The second would reveal a further
    // load following the menu.
    frames(2);
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(menuLoads, 1);
    EXPECT_EQ(prefs.GetInt(progress::kCurrentLevel), kLevelCount - 1);
    const auto done = test::eventsNamed(world, "game_done");
    // Stops the test here if the list is empty, since its first element is read next.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]["level"], kLevelCount - 1);
}

} // namespace
} // namespace sky
