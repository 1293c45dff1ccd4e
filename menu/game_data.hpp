#pragma once

#include "platform/component.hpp"

namespace sky {

class Cards;
class DataManager;
class MenuSounds;

// The first-run initialisation of the saved progress and the confirmed progress reset. Sits on
// one object with the level buttons' DataManager and the card shop's Cards.
class GameData : public Component {
public:
    GameObject* QuestionBox = nullptr; // asks the player to confirm the reset
    MenuSounds* sound = nullptr;

    void ShowQuestionBox();
    void HideQuestionBox();
    void ResetData();

    void awake() override;
    void start() override;

private:
    DataManager* data = nullptr;
    Cards* cards = nullptr;
};

} // namespace sky
