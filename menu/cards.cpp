/*
 * Runs the card shop on the saved coins and cards. selectCard remembers the chosen number; BuyCard
 * sells that number, marks it owned in the store and selects it again so that text and sound
 * follow the new state. A sale sets rotateCard and a refusal sets refusalLeft, and update then
 * moves the turn or the price flash on by the frame's time. Card numbers start at 1 but the lists
 * at 0, so a number is checked before card - 1 is used as an index.
 */
#include "menu/cards.hpp"

#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/rect_transform.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace sky {
namespace {

constexpr int kFirstCard = 1;
constexpr int kLastCard = 10;
constexpr float kTurnRate = 2.0f;       // share of the remaining angle closed per second
constexpr float kEdgeOnDegrees = 90.0f; // the front picture goes on past this
constexpr float kFacingDegrees = 1.0f;  // the turn ends within this of facing the player
constexpr float kFullTurnDegrees = 360.0f;

// Entry i describes card number i + 1; the last one's trailing blank is part of the text.
constexpr std::array<const char*, kLastCard> kDescriptions = {
    "Extra life slot",
    "Double the value of coins",
    "Increase throw potion rate",
    "Life drop chance from box and barrels",
    "Chests drop more coins",
    "Increase invincibilty when hit",
    "Extra potion slot",
    "Increase life drop chance from enemies",
    "Potion drop chance from chests",
    "Increase potion velocity ",
};

bool isCardNumber(int card) {
    return card >= kFirstCard && card <= kLastCard;
}

// fmod keeps the sign of its first argument, so negative results are lifted by a full turn: 370
// gives 10, -10 gives 350.
float normalisedDegrees(float degrees) {
    const float wrapped = std::fmod(degrees, kFullTurnDegrees);
    return wrapped < 0.0f ? wrapped + kFullTurnDegrees : wrapped;
}

// Angles as the card's transform reads them back: each within 0..360.
Vec3 readAngles(const Transform& t) {
    const Vec3 a = t.localEulerAngles();
    return {normalisedDegrees(a.x), normalisedDegrees(a.y), normalisedDegrees(a.z)};
}

float towardsZero(float angle, float factor) {
    return angle + (0.0f - angle) * factor;
}

} // namespace

void Cards::start() {
    rotateCard = false;
    ReadData(); // and with it the description, empty, is hidden
    if (highlight) {
        highlight->setActive(false);
    }
    // The flash returns to this colour, so it is taken before a refusal can change the text.
    if (priceText) {
        priceColour = priceText->color;
    }
}

void Cards::update() {
    if (rotateCard) {
        RotateManager();
    }
    if (refusalLeft > 0.0f) {
        FlashManager();
    }
}

void Cards::moveHighlight(int card) {
    GameObject* object = cardObject(card);
    if (!highlight || !object) {
        return;
    }
    auto* under = highlight->getComponent<RectTransform>();
    const auto* over = object->getComponent<RectTransform>();
    if (under && over) {
        under->anchorMin = over->anchorMin;
        under->anchorMax = over->anchorMax;
        under->anchoredPosition = over->anchoredPosition;
    }
    highlight->setActive(true);
}

void Cards::refuse(int coins) {
    if (sound) {
        sound->refuse();
    }
    refusalLeft = kRefusalSeconds;
    world().events().emit("card_refused", {{"card", currentCard}, {"coins", coins}});
}

// The price blinks in the refusal colour, on then off, until the refusal has run its time.
void Cards::FlashManager() {
    refusalLeft = std::max(refusalLeft - world().time().deltaTime, 0.0f);
    if (!priceText) {
        return;
    }
    // The time since the refusal picks the half of the flash: 0.05 s gives 0, lit; 0.15 s gives 1,
    // plain; 0.25 s gives 2, lit. With no time left the plain colour is forced, so the flash
    // cannot end lit.
    const float shown = kRefusalSeconds - refusalLeft;
    const bool lit = refusalLeft > 0.0f && static_cast<int>(shown / kRefusalFlashSeconds) % 2 == 0;
    Color c = lit ? kRefusalColour : priceColour;
    c.a = priceColour.a;
    priceText->color = c;
}

bool Cards::owned(int card) const {
    return progress::cardOwned(world().prefs(), card);
}

// Null for a number outside 1 to 10, past the end of the list or with an empty entry. For card 0
// the unsigned index wraps to a huge value, but the number test comes first.
GameObject* Cards::cardObject(int card) const {
    const auto index = static_cast<std::size_t>(card - 1);
    return isCardNumber(card) && index < cards.size() ? cards[index] : nullptr;
}

void Cards::showFront(int card) {
    GameObject* object = cardObject(card);
    const auto index = static_cast<std::size_t>(card - 1);
    if (!object || index >= cardSprites.size()) {
        return;
    }
    if (auto* image = object->getComponent<Image>()) {
        image->sprite = cardSprites[index];
    }
}

// The description box shows only with words in it: the scene may dress it with a shade.
void Cards::setCardText(const std::string& text) {
    if (cardText) {
        cardText->text = text;
        cardText->gameObject().setActive(!text.empty());
    }
}

// Puts owned cards face up at once, without a turn. It does not turn cards back, so one that is no
// longer owned keeps its look until the scene is loaded again.
void Cards::ReadData() {
    for (int card = kFirstCard; card <= static_cast<int>(cards.size()); ++card) {
        if (owned(card)) {
            showFront(card);
            if (GameObject* object = cardObject(card)) {
                object->transform().setLocalEulerAngles({});
            }
        }
    }
    setCardText("");
}

void Cards::selectCard(int card) {
    currentCard = card;
    if (sound) {
        // bought is set here only when BuyCard makes the call; clearing it below gives the next
        // plain choice the button sound again.
        if (bought) {
            sound->buyCard();
        } else {
            sound->button();
        }
    }
    bought = false;
    if (!isCardNumber(card)) {
        return;
    }
    moveHighlight(card);
    // An owned card tells what it does; any other offers itself for sale.
    const bool isOwned = owned(card);
    if (buyBoard) {
        buyBoard->setActive(!isOwned);
    }
    setCardText(isOwned ? kDescriptions[static_cast<std::size_t>(card - 1)] : "");
}

void Cards::BuyCard() {
    Preferences& prefs = world().prefs();
    // Before the first selection the buy control has no card to sell.
    if (rotateCard || !isCardNumber(currentCard)) {
        // rotatingCard and spriteChanged describe a single card, so a purchase made during a turn
        // is dropped.
        return;
    }
    if (const int coins = prefs.GetInt(progress::kCoins); coins < cardCost) {
        refuse(coins);
        return;
    }
    bought = true;
    const int card = currentCard;
    // Ownership is saved before selectCard, which reads it back to show the description instead of
    // the offer.
    progress::ownCard(prefs, card);
    selectCard(card);
    rotatingCard = card;
    rotateCard = true;
    spriteChanged = false;
    prefs.SetInt(progress::kTotalCards, prefs.GetInt(progress::kTotalCards) + 1);
    if (buyBoard) {
        buyBoard->setActive(false);
    }
    prefs.SetInt(progress::kCoins, prefs.GetInt(progress::kCoins) - cardCost);
    if (coinText) {
        coinText->text = std::to_string(prefs.GetInt(progress::kCoins));
    }
    world().events().emit("card_bought", {{"card", card}});
}

void Cards::RotateManager() {
    GameObject* object = cardObject(rotatingCard);
    if (!object) {
        rotateCard = false;
        return;
    }
    Transform& t = object->transform();
    // Each frame closes a share of what is left, so the turn slows towards its end. From 180
    // degrees at 0.02 s a frame the factor is 0.04 and the angle goes to 172.8, then about 165.9.
    // The cap at 1 keeps a long frame from overshooting.
    const float factor = std::min(kTurnRate * world().time().deltaTime, 1.0f);
    const Vec3 from = readAngles(t);
    t.setLocalEulerAngles(
        {towardsZero(from.x, factor), towardsZero(from.y, factor), towardsZero(from.z, factor)});
    if (readAngles(t).y < kFacingDegrees) {
        rotateCard = false;
        spriteChanged = false;
    }
    // The end test above has cleared spriteChanged, so the last step sets the front picture too,
    // even when one long frame skips the range between 90 degrees and 1.
    if (readAngles(t).y < kEdgeOnDegrees && !spriteChanged) {
        showFront(rotatingCard);
        spriteChanged = true;
    }
}

void Cards::ResetData() {
    for (int k = 0; k < progress::kResetCount; ++k) {
        world().prefs().SetInt(progress::cardKey(k), 0);
    }
}

} // namespace sky
