#pragma once

#include "level/menu_sounds.hpp"
#include "platform/component.hpp"
#include "platform/sprite.hpp"

#include <string>
#include <vector>

namespace sky {

class Text;

// The card shop: ten perk cards at 1000 coins each, shown back up until bought; a purchase turns
// the card over.
class Cards : public Component {
public:
    // What a card costs, and what the shop shows as its price.
    static constexpr int kCardPrice = 1000;

    Text* cardText = nullptr;
    GameObject* buyBoard = nullptr;
    std::vector<GameObject*> cards; // entry i is card number i + 1, each with an Image
    std::vector<Sprite> cardSprites;
    Text* coinText = nullptr;
    MenuSounds* sound = nullptr;

    void selectCard(int card);
    void BuyCard();
    void ReadData();
    void ResetData();

    void start() override;
    void update() override;

private:
    // The turn-over step of each frame while a bought card turns to face the player.
    void RotateManager();
    bool owned(int card) const;
    GameObject* cardObject(int card) const;
    void showFront(int card);
    void setCardText(const std::string& text);

    int currentCard = 0;
    int rotatingCard = 0;
    bool rotateCard = false;
    bool spriteChanged = false;
    int cardCost = kCardPrice;
    bool bought = false;
};

} // namespace sky
