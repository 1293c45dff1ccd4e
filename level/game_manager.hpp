#pragma once

#include "platform/component.hpp"
#include "platform/routine.hpp"
#include "platform/sprite.hpp"
#include "platform/template.hpp"

#include <string>
#include <vector>

namespace sky {

class Animator;
class Image;
class PlayerMovement;

// Owns one attempt at a level: sets the layer rules, spawns the level of "Current level",
// counts flames and chests, and runs the win, game-over, pause and scene-change sequences.
// On the object tagged "Manager".
class GameManager : public Component {
public:
    GameObject* winCanvas = nullptr;
    GameObject* gameCanvas = nullptr;
    GameObject* blackScreen = nullptr;
    GameObject* pauseCanvas = nullptr;
    GameObject* PauseblackScreen = nullptr;
    std::vector<Image*> flamesSprites;
    std::vector<Image*> guiFlames;
    std::vector<Image*> chestsSprites;
    std::vector<Image*> guiChests;
    Sprite flameSprite;
    Sprite chestSprite;
    std::vector<TemplateRef> levels;
    GameObject* Music = nullptr;

    int collectedFlames = 0;
    int collectedChests = 0;

    void StartGame();
    void AddCollected(const std::string& type);
    void Win();
    void GameOver();
    void PauseManager(int type); // a rules::PauseCode
    void LoadScene(int scene);   // a rules::SceneCode
    // The level "Current level" names: the one LevelLoader will play, unless it is not listed
    // (then the game goes back to the menu) or fails to build.
    int levelToPlay() const;
    // From Win() on the attempt is won, and nothing can lose it any more.
    bool won() const { return won_; }

    void start() override;

private:
    void LevelLoader();
    bool namesLevel(int level) const;
    void refuseLevel(int level);
    void winScreen();
    void SaveData();
    Routine winDelay();
    Routine GameOverDelay();

    Animator* blackScreenAnim = nullptr;
    Animator* anim = nullptr;
    PlayerMovement* playerMovement = nullptr;
    bool inPause = false;
    bool won_ = false;
};

} // namespace sky
