/*
 * Runs the achievements component through its timed checks and its screen button, frame by frame.
 * AchievementsWorld holds a preferences store, the local games provider and a world; a test writes
 * progress keys, opens the menu scene, steps frames and then compares the events logged, the keys
 * written and what the provider has unlocked. A check moves a chain of achievements by at most one
 * step, which the table of cases sets out over three checks. The later tests cover pausing, reset,
 * scene changes, failed reports and signing in from the button.
 */
#include "menu/achievement_ids.hpp"
#include "menu/achievements_script.hpp"
#include "platform/button.hpp"
#include "platform/local_game_services.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/progress_reset.hpp"
#include "support/headless_world.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

using Ids = AchievementIds;
using Reports = std::vector<std::string>;

// The first frame whose summed game time is past the 8 seconds of a check.
constexpr int kCheckFrames = 481;
constexpr int kSignInFrames = 60; // the local provider's 1 s

// The achievements component in a scene of its own, over the local provider and a store of the
// first-run values, run as the runtime runs frames: the provider's update first.
class AchievementsWorld {
public:
    // The order of these members matters: the world keeps pointers to prefs and games, so it is
    // declared after them and destroyed first, while both and their folder still exist.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    LocalGameServices games{folder.path()};
    World world{WorldServices{&prefs, nullptr, nullptr, nullptr, &games}};

    AchievementsWorld() {
        world.events().keepInMemory(true);
        progress::runFirstRunRule(prefs);
        world.registerScene("Menu", [](World& w) {
            w.createObject("Game services").addComponent<AchievementsScript>();
        });
        world.registerScene("Game", [](World&) {});
        // A bare screen: its look is the menu's business.
        games.screen = [](GameObject& panel, const LocalGameServices&) -> Button& {
            return panel.createChild(LocalGameServices::kCloseName).addComponent<Button>();
        };
    }
    void open() {
        // The load is applied here and not by a frame, so a test's frame count starts at 0 with
        // the menu already in place.
        world.loadScene("Menu");
        world.applyPendingSceneLoad();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            games.update(world, GameTime::kFixedDeltaTime);
            world.frame(GameTime::kFixedDeltaTime);
            prefs.commit();
        }
    }
    // The achievements reported since the last call.
    Reports reported() {
        Reports ids;
        // Nothing here clears the log, so seen_ marks how far earlier calls have read. With two
        // events read and three in the log, only index 2 is returned.
        const auto all = test::eventsNamed(world, "achievement");
        for (std::size_t i = seen_; i < all.size(); ++i) {
            ids.push_back(all[i].value("id", ""));
        }
        seen_ = all.size();
        return ids;
    }
    // What each of the next checks reports.
    std::vector<Reports> nextChecks(int count) {
        // Each round spans 481 frames and so holds exactly one check, given that the call begins
        // at the opening of the menu or just after a check.
        std::vector<Reports> checks;
        for (int i = 0; i < count; ++i) {
            frames(kCheckFrames);
            checks.push_back(reported());
        }
        return checks;
    }
    AchievementsScript* script() const {
        GameObject* o = world.find("Game services");
        return o ? o->getComponent<AchievementsScript>() : nullptr;
    }

private:
    std::size_t seen_ = 0;
};

struct CheckCase {
    const char* name;
    std::vector<std::pair<std::string, int>> before; // keys written before the menu starts
    std::vector<Reports> checks;                     // what the next three checks report
    std::vector<std::pair<std::string, int>> after;  // keys as they read then
};

// GoogleTest finds this by argument-dependent lookup and prints a case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

std::string flag(int n) {
    return progress::achievementKey(n);
}

// The steps follow from the totals. 30 flames reach the first two flame thresholds, so check one
// reports the first, check two the second, check three nothing, and flag 10 stays 0. 24 kills
// report nothing while 25 report one step. With several chains due, each gives one step per check,
// in a fixed order: flames, chests, kills, cards, stages. 100 kills stop after two steps, so the
// third check has only three reports.
const CheckCase kCheckCases[] = {
    {"FlamesPastTwoThresholds",
     {{progress::kFlames, 30}},
     {{Ids::achievement_flames_collector_1}, {Ids::achievement_flames_collector_2}, {}},
     {{flag(4), 1}, {flag(7), 1}, {flag(10), 0}}},
    {"OneChestLeavesTheKillsAlone",
     {{progress::kChests, 1}},
     {{Ids::achievement_treasure_hunter_1}, {}, {}},
     {{flag(5), 1}, {flag(8), 0}, {flag(6), 0}}},
    {"KillsOneShort", {{progress::kKilledEnemies, 24}}, {{}, {}, {}}, {{flag(6), 0}}},
    {"KillsAtTheThreshold",
     {{progress::kKilledEnemies, 25}},
     {{Ids::achievement_killer_1}, {}, {}},
     {{flag(6), 1}, {flag(9), 0}}},
    {"BothStagesOneAtEachCheck",
     {{progress::levelUnlockKey(10), 1}, {progress::levelUnlockKey(21), 1}},
     {{Ids::achievement_stage_1}, {Ids::achievement_stage_2}, {}},
     {{flag(13), 1}, {flag(14), 1}}},
    {"AStageKeyMustReadExactlyOne",
     {{progress::levelUnlockKey(10), 2}},
     {{}, {}, {}},
     {{flag(13), 0}}},
    {"AFlagAlreadySetIsNeverReportedAgain",
     {{progress::kFlames, 30}, {flag(4), 1}},
     {{Ids::achievement_flames_collector_2}, {}, {}},
     {{flag(7), 1}}},
    {"EveryChainInItsOrderOneStepEach",
     {{progress::kFlames, 60},
      {progress::kChests, 60},
      {progress::kKilledEnemies, 100},
      {progress::kTotalCards, 10},
      {progress::levelUnlockKey(10), 1}},
     {{Ids::achievement_flames_collector_1, Ids::achievement_treasure_hunter_1,
       Ids::achievement_killer_1, Ids::achievement_first_step, Ids::achievement_stage_1},
      {Ids::achievement_flames_collector_2, Ids::achievement_treasure_hunter_2,
       Ids::achievement_killer_2, Ids::achievement_50_of_the_collection},
      {Ids::achievement_flames_collector_3, Ids::achievement_treasure_hunter_3,
       Ids::achievement_finish_the_collection}},
     {{flag(12), 0}, {flag(14), 0}, {flag(3), 1}}},
};

std::string caseName(const ::testing::TestParamInfo<CheckCase>& test) {
    return test.param.name;
}

class AchievementsCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AchievementsCheckTest, TheNextThreeChecksReportOneStepPerChain) {
    const CheckCase& c = GetParam();
    AchievementsWorld game;
    // Written after the first-run values, which the constructor has stored already, so a case
    // overrides them, and before the menu starts.
    for (const auto& [key, value] : c.before) {
        game.prefs.SetInt(key, value);
    }
    game.open();
    EXPECT_EQ(game.nextChecks(3), c.checks);
    for (const auto& [key, value] : c.after) {
        EXPECT_EQ(game.prefs.GetInt(key), value) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AchievementsCheckTest, ::testing::ValuesIn(kCheckCases), caseName);

TEST(AchievementsScriptTest, ChecksRunOnTheFirstFramePastEachEightSecondsOfGameTime) {
    AchievementsWorld game;
    game.prefs.SetInt(progress::kFlames, 30);
    game.open();
    // 480 frames are not past 8 s, the 481st is. The second check takes 481 frames again and falls
    // on frame 962: the wait starts over after a check.
    game.frames(kCheckFrames - 1);
    EXPECT_TRUE(game.reported().empty());
    game.frames(1);
    EXPECT_EQ(game.reported(), Reports{Ids::achievement_flames_collector_1});
    game.frames(kCheckFrames - 1);
    EXPECT_TRUE(game.reported().empty());
    game.frames(1);
    EXPECT_EQ(game.reported(), Reports{Ids::achievement_flames_collector_2});
}

TEST(AchievementsScriptTest, TimeScaleZeroHaltsTheTimers) {
    // 600 frames would be 10 s, more than a whole wait, so a timer running on real time would
    // report here. Game time stands at 480 frames, and a single frame after the pause completes
    // the wait.
    constexpr int kPausedFrames = 600;
    AchievementsWorld game;
    game.prefs.SetInt(progress::kFlames, 30);
    game.open();
    game.frames(kCheckFrames - 1);
    game.world.setTimeScale(0.0f);
    game.frames(kPausedFrames);
    EXPECT_TRUE(game.reported().empty()) << "no check while the game stands";
    game.world.setTimeScale(1.0f);
    game.frames(1);
    EXPECT_EQ(game.reported(), Reports{Ids::achievement_flames_collector_1})
        << "the timer goes on where it stopped";
}

TEST(AchievementsScriptTest, TheResetClearsTheFlagsAndTheCardsChainReportsAgain) {
    AchievementsWorld game;
    game.prefs.SetInt(progress::kTotalCards, 10);
    game.prefs.SetInt(progress::kFlames, 1);
    game.open();
    // Ten cards bring all three steps of their chain, the last setting flag 3. This also reads
    // away the old reports, so that only new ones count after the reset.
    game.nextChecks(3);
    ASSERT_EQ(game.prefs.GetInt(flag(3)), 1);

    progress::resetProgress(game.prefs);
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(game.prefs.GetInt(flag(n)), 0) << n;
    }
    // The card total is still 10, so the cleared chain runs through its three steps again; the
    // fourth check shows that it then ends.
    EXPECT_EQ(game.nextChecks(4), (std::vector<Reports>{{Ids::achievement_first_step},
                                                        {Ids::achievement_50_of_the_collection},
                                                        {Ids::achievement_finish_the_collection},
                                                        {}}))
        << "the flames went back to 0 with the reset; the bought cards did not";
}

TEST(AchievementsScriptTest, ItSurvivesSceneLoadsAndGoesOnChecking) {
    AchievementsWorld game;
    game.open();
    game.frames(1);
    AchievementsScript* script = game.script();
    game.world.loadScene("Game");
    // One frame puts the new scene in place, the next starts it. Comparing the pointer shows that
    // the same component lives on, not a fresh one under the same name.
    game.frames(2);
    EXPECT_EQ(game.script(), script);
    game.prefs.SetInt(progress::kChests, 1);
    // Three frames have gone by, so these 481 take the count to 484: past the check at 481 and
    // well before the next.
    game.frames(kCheckFrames);
    EXPECT_EQ(game.reported(), Reports{Ids::achievement_treasure_hunter_1});
}

TEST(AchievementsScriptTest, ItSignsInAtStartAndTheProviderKeepsWhatWasReported) {
    AchievementsWorld game;
    game.prefs.SetInt(progress::kFlames, 1);
    game.open();
    // The component asks in the first frame, after the provider's update of that frame, so the 60
    // frames of waiting come on top of it.
    game.frames(kSignInFrames + 1);
    EXPECT_TRUE(game.games.isSignedIn());
    game.frames(kCheckFrames);
    EXPECT_TRUE(game.games.unlocked(Ids::achievement_flames_collector_1));
    EXPECT_FALSE(game.games.unlocked(Ids::achievement_flames_collector_2));
}

TEST(AchievementsScriptTest, AReportThatFailsIsNotRepeated) {
    AchievementsWorld game;
    game.games.keepSignedOut = true;
    game.prefs.SetInt(progress::kFlames, 30);
    game.open();
    EXPECT_EQ(game.nextChecks(2), (std::vector<Reports>{{Ids::achievement_flames_collector_1},
                                                        {Ids::achievement_flames_collector_2}}));
    EXPECT_FALSE(game.games.unlocked(Ids::achievement_flames_collector_1));
    EXPECT_EQ(game.prefs.GetInt(flag(4)), 1) << "written without waiting for the answer";
}

struct ShowCase {
    const char* name;
    bool failSignIn;
    bool signedInFirst;
    bool shown;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
    *out << c.name;
}

const ShowCase kShowCases[] = {
    {"SignedInOpensAtOnce", false, true, true},
    {"SignedOutSignsInThenOpens", false, false, true},
    {"AFailedSignInOpensNothing", true, false, false},
};

class AchievementsButtonTest : public ::testing::TestWithParam<ShowCase> {};

TEST_P(AchievementsButtonTest, ShowAchievementsUISignsInFirstWhenNeeded) {
    const ShowCase& c = GetParam();
    AchievementsWorld game;
    game.games.failSignIn = c.failSignIn;
    // The start's own sign-in is slower than the button's wait, so the button's is the one seen.
    game.games.signInSeconds = c.signedInFirst ? 0.0f : 2.0f;
    // The sign-in settings are made before the menu opens, since the component signs in at its
    // start.
    game.open();
    game.frames(2);
    ASSERT_EQ(game.games.isSignedIn(), c.signedInFirst);
    game.script()->ShowAchievementsUI();
    game.frames(1);
    EXPECT_EQ(game.games.holdsScreen(), c.signedInFirst);
    // 122 frames are just over 2 s, long enough for a sign-in to end and the screen to open; the
    // failing case must still show none.
    game.frames(2 * kSignInFrames + 2);
    EXPECT_EQ(game.games.holdsScreen(), c.shown);
    EXPECT_EQ(game.world.find("Achievements screen") != nullptr, c.shown);
}

std::string showCaseName(const ::testing::TestParamInfo<ShowCase>& test) {
    return test.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AchievementsButtonTest, ::testing::ValuesIn(kShowCases),
                         showCaseName);

} // namespace
} // namespace sky
