#pragma once

#include "platform/game_services.hpp"
#include "platform/preferences.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sky {

class Button;
class GameObject;

// The game-services provider that ships with the game. Sign-in completes after a delay of real
// time; reported achievements are kept in the data folder beside the progress, in a store of
// their own with the progress store's care (a report is committed at once, a damaged file is set
// aside); the achievements screen is a full-screen overlay on a canvas kept across scene loads,
// which holds the screen until its close control (or the back key) closes it. The game draws the
// screen's content in its own style through `screen`.
class LocalGameServices : public GameServices {
public:
    static constexpr const char* kStoreFile = "achievements.sqlite";
    static constexpr float kDefaultSignInSeconds = 1.0f;
    // Above every canvas of the game's own scenes and the adverts'.
    static constexpr int kOverlaySortingOrder = 1100;
    static constexpr const char* kCloseName = "AchievementsClose";

    // Real seconds from a sign-in request to its answer.
    float signInSeconds = kDefaultSignInSeconds;
    // Every sign-in is answered with a failure.
    bool failSignIn = false;
    // No sign-in is ever answered: the player stays signed out, as with a sign-in left open.
    bool keepSignedOut = false;
    // Where the date of an unlock comes from.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    // Fills the screen's full-size panel and returns its close control, a button named kCloseName,
    // which the provider wires. There is no screen to show without it.
    std::function<Button&(GameObject& panel, const LocalGameServices& services)> screen;

    // Throws std::runtime_error only when `folder` is not a folder.
    explicit LocalGameServices(const std::filesystem::path& folder);

    bool isSignedIn() const override { return signedIn_; }
    // The local provider has no account or client to set up.
    void initialise(const ClientConfiguration&) override {}
    void activate() override {}
    void signIn(Completion done) override;
    // Refused while signed out, as a provider without a player does; kept otherwise.
    void reportProgress(const std::string& id, double percent, Completion done) override;
    // Needs a signed-in player, as a provider's own screen does; comes up at the next update.
    void showAchievements() override;
    bool holdsScreen() const override { return holding_; }
    void update(World& world, float unscaledSeconds) override;

    // What was kept: the best percentage reported, and the local date of the unlock as
    // YYYYMMDD (0 while locked).
    double progress(const std::string& id) const;
    int unlockedOn(const std::string& id) const;
    bool unlocked(const std::string& id) const { return unlockedOn(id) != 0; }
    // The date as the screen shows it, "2026-12-25".
    static std::string dateText(int yyyymmdd);

private:
    using ObjectId = std::uint64_t;
    static constexpr ObjectId kNoObject = 0;
    enum class View { Hidden, Pending, Shown };

    // Frame steps, in order.
    void adoptWorld(World& world);
    void advanceSignIn(World& world, double seconds);
    void deliverCompletions();
    void syncScreen(World& world);

    GameObject& canvas(World& world);
    void close(GameObject& panel);
    int today() const;

    Preferences store_;
    bool signedIn_ = false;
    bool signingIn_ = false;
    double signInRemaining_ = 0.0;
    std::vector<Completion> waitingForSignIn_;
    std::vector<std::function<void()>> queued_;

    View view_ = View::Hidden;
    ObjectId canvas_ = kNoObject;
    ObjectId panel_ = kNoObject;
    // Object ids mean something only in the world they were made in.
    const World* overlayWorld_ = nullptr;
    bool holding_ = false;
};

} // namespace sky
