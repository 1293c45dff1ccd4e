#include "menu/achievements_script.hpp"

#include "menu/achievement_ids.hpp"
#include "platform/game_services.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

#include <array>
#include <vector>

namespace sky {
namespace {

constexpr double kFullProgress = 100.0;
// Summed frame times drift by far less than a frame; a timer runs out on the frame it was meant
// to, the first one past its length.
constexpr float kTimeEpsilon = 1e-4f;
constexpr int kStageOneLevel = 10;
constexpr int kStageTwoLevel = 21;

// What a step waits for: a counter reaching a threshold, or a level's unlock key reading 1.
struct Step {
    int flag;
    const char* id;
    int threshold;
};
struct Chain {
    // A counter key, or null for the stages chain, whose thresholds are level numbers.
    const char* counter;
    std::vector<Step> steps;
};

using Ids = AchievementIds;
const std::array<Chain, 5> kChains{{
    {progress::kFlames,
     {{4, Ids::achievement_flames_collector_1, 1},
      {7, Ids::achievement_flames_collector_2, 25},
      {10, Ids::achievement_flames_collector_3, 50}}},
    {progress::kChests,
     {{5, Ids::achievement_treasure_hunter_1, 1},
      {8, Ids::achievement_treasure_hunter_2, 25},
      {11, Ids::achievement_treasure_hunter_3, 50}}},
    {progress::kKilledEnemies,
     {{6, Ids::achievement_killer_1, 25},
      {9, Ids::achievement_killer_2, 100},
      {12, Ids::achievement_killer_3, 500}}},
    {progress::kTotalCards,
     {{1, Ids::achievement_first_step, 1},
      {2, Ids::achievement_50_of_the_collection, 5},
      {3, Ids::achievement_finish_the_collection, 10}}},
    {nullptr,
     {{13, Ids::achievement_stage_1, kStageOneLevel},
      {14, Ids::achievement_stage_2, kStageTwoLevel}}},
}};

// The stages chain asks for exactly 1 under the level's key, not for "unlocked" in general.
constexpr int kUnlockedValue = 1;
constexpr int kReported = 1;

bool holds(const Preferences& prefs, const Chain& chain, const Step& step) {
    if (!chain.counter) {
        return prefs.GetInt(progress::levelUnlockKey(step.threshold)) == kUnlockedValue;
    }
    return prefs.GetInt(chain.counter) >= step.threshold;
}

} // namespace

void AchievementsScript::awake() {
    // The menu builds one only when none was kept from before (see the menu scene).
    world().keepAcrossLoads(gameObject());
}

void AchievementsScript::start() {
    signIn();
}

void AchievementsScript::signIn() {
    GameServices* services = sdk();
    if (!services || services->isSignedIn()) {
        return;
    }
    services->initialise(GameServices::ClientConfiguration{});
    services->activate();
    // A failed sign-in waits for the next start or the achievements button.
    services->signIn([](bool) {});
}

void AchievementsScript::update() {
    advanceTimers();
    if (timer > kCheckSeconds + kTimeEpsilon) {
        checkAchievements();
        timer = 0.0f;
    }
    if (secondTimer > kCleanUpSeconds + kTimeEpsilon) {
        // The collection a garbage-collected engine runs here has nothing to find: memory goes
        // back the moment its last owner lets go (objects with their scene), and the sprite
        // sheets and clips the scenes share are kept on purpose, as the next load reads them.
        secondTimer = 0.0f;
    }
}

void AchievementsScript::advanceTimers() {
    // Scaled time: a paused game checks nothing.
    const float dt = world().time().deltaTime;
    timer += dt;
    secondTimer += dt;
}

void AchievementsScript::checkAchievements() {
    Preferences& prefs = world().prefs();
    for (const Chain& chain : kChains) {
        for (const Step& step : chain.steps) {
            const std::string flag = progress::achievementKey(step.flag);
            if (prefs.GetInt(flag) != 0) {
                continue;
            }
            // Only the chain's first open step is tried, so a counter past several thresholds
            // earns one achievement per check.
            if (holds(prefs, chain, step)) {
                UnlockAchievement(step.id);
                // Written without waiting for the provider: a failed report is not repeated.
                prefs.SetInt(flag, kReported);
            }
            break;
        }
    }
}

void AchievementsScript::UnlockAchievement(const std::string& id) {
    world().events().emit("achievement", {{"id", id}});
    if (GameServices* services = sdk()) {
        services->reportProgress(id, kFullProgress, [](bool) {});
    }
}

void AchievementsScript::ShowAchievementsUI() {
    GameServices* services = sdk();
    if (!services) {
        return;
    }
    const bool signedIn = services->isSignedIn();
    services->showAchievements();
    if (!signedIn) {
        // The provider outlives every scene; this component may not outlive the answer.
        services->signIn([services](bool) { services->showAchievements(); });
    }
}

GameServices* AchievementsScript::sdk() const {
    return world().games();
}

} // namespace sky
