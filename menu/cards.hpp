#pragma once

#include "level/menu_sounds.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/sprite.hpp"

#include <string>
#include <vector>

namespace sky {

class Text;

// The card shop: ten perk cards at 1000 coins each, shown back up until bought; a purchase turns
// the card over. The chosen card stands on a highlight; a purchase the coins do not cover is
// refused aloud and with the price flashing.
class Cards : public Component {
public:
    // What a card costs, and what the shop shows as its price.
    static constexpr int kCardPrice = 1000;
    static constexpr float kRefusalSeconds = 0.6f;
    static constexpr float kRefusalFlashSeconds = 0.1f; // each half of the flash
    static constexpr Color kRefusalColour{0.93f, 0.25f, 0.22f, 1.0f};

    Text* cardText = nullptr;
    GameObject* buyBoard = nullptr;
    std::vector<GameObject*> cards; // entry i is card number i + 1, each with an Image
    std::vector<Sprite> cardSprites;
    Text* coinText = nullptr;
    MenuSounds* sound = nullptr;
    // Moved under the chosen card and shown; hidden until a card is chosen.
    GameObject* highlight = nullptr;
    Text* priceText = nullptr;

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
    void moveHighlight(int card);
    void refuse(int coins);
    void FlashManager();

    int currentCard = 0;
    int rotatingCard = 0;
    bool rotateCard = false;
    bool spriteChanged = false;
    int cardCost = kCardPrice;
    bool bought = false;
    float refusalLeft = 0.0f;
    Color priceColour;
};

} // namespace sky
