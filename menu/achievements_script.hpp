#pragma once

#include "platform/component.hpp"

#include <string>

namespace sky {

class GameServices;

// Signs the player in to the game-services provider, checks every 8 seconds of game time whether
// the saved counters have reached an achievement, reports each achievement once and opens the
// provider's achievements screen. Its object outlives scene loads.
class AchievementsScript : public Component {
public:
    static constexpr float kCheckSeconds = 8.0f;
    static constexpr float kCleanUpSeconds = 60.0f;

    void checkAchievements();
    void UnlockAchievement(const std::string& id);
    void ShowAchievementsUI();

    void awake() override;
    void start() override;
    void update() override;

private:
    void signIn();
    void advanceTimers();
    GameServices* sdk() const;

    float timer = 0.0f;
    float secondTimer = 0.0f;
};

} // namespace sky
