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
    static constexpr const char* kTag = "Manager";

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
    void PauseManager(int type);
    void LoadScene(int scene);

    void start() override;

private:
    void LevelLoader();
    void winScreen();
    void SaveData();
    Routine winDelay();
    Routine GameOverDelay();

    Animator* blackScreenAnim = nullptr;
    Animator* anim = nullptr;
    PlayerMovement* playerMovement = nullptr;
    bool inPause = false;
};

} // namespace sky
