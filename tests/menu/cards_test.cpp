/*
 * Tests the card shop: which face a card shows, selecting a card, buying it with coins and turning
 * it over afterwards. CardsTest builds a shop of ten cards with its texts and buy board; a test
 * sets coins and ownership in the preferences, runs a first frame to start the shop, then selects
 * and buys. A purchase acts on the card selected last, marks it owned, and turns it face up over
 * the following frames, during which no other purchase is taken. Sounds, events and preferences
 * are checked next to what the screen shows.
 */
#include "menu/cards.hpp"
#include "menu/shop_fixture.hpp"
#include "platform/image.hpp"
#include "platform/text.hpp"
#include "player/cards_reader.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kCardCount = 10;
constexpr int kCardCost = 1000;
constexpr float kTurnedAway = 180.0f;
constexpr std::uint32_t kBackTexture = 1;
// Fronts run from 101 to 110, so none equals the back's 1 and each front tells which card it
// belongs to.
constexpr std::uint32_t kFirstFrontTexture = 100;

Sprite spriteOf(std::uint32_t texture) {
    Sprite s;
    s.texture = TextureId{texture};
    return s;
}

// The card shop: ten cards showing their backs, turned away about the vertical axis.
class CardsTest : public test::ShopWorldTest {
protected:
    Cards* shop = nullptr;
    Text* cardText = nullptr;
    GameObject* buyBoard = nullptr;
    Text* coinText = nullptr;
    Text* priceText = nullptr;
    static constexpr Color kPriceInk{0.9f, 0.9f, 0.8f, 1.0f};

    // The shop is wired whole but has not run a frame yet, so a test can set coins and ownership
    // first and then call startShop().
    CardsTest() {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Card shop");
        shop = &o.addComponent<Cards>();
        cardText = &o.createChild("Card text").addComponent<Text>();
        buyBoard = &o.createChild("Buy board");
        coinText = &o.createChild("Coins").addComponent<Text>();
        priceText = &buyBoard->createChild("Price").addComponent<Text>();
        priceText->color = kPriceInk;
        // Cards count from 1 and the two lists from 0, and both lists grow together: card 3 is at
        // index 2 of each, with front texture 103.
        for (int n = 1; n <= kCardCount; ++n) {
            GameObject& card = o.createChild("Card " + std::to_string(n));
            card.addComponent<Image>().sprite = spriteOf(kBackTexture);
            card.transform().setLocalEulerAngles({0.0f, kTurnedAway, 0.0f});
            shop->cards.push_back(&card);
            shop->cardSprites.push_back(spriteOf(frontTexture(n)));
        }
        shop->cardText = cardText;
        shop->buyBoard = buyBoard;
        shop->coinText = coinText;
        shop->priceText = priceText;
        shop->sound = sounds;
    }

    // The scene as the first frame leaves it.
    void startShop() { frames(1); }

    static std::uint32_t frontTexture(int card) {
        return kFirstFrontTexture + static_cast<std::uint32_t>(card);
    }
    // n must be 1 to 10; 0 would turn into a huge unsigned index.
    GameObject& card(int n) const { return *shop->cards[static_cast<std::size_t>(n - 1)]; }
    std::uint32_t pictureOf(int n) const {
        return card(n).getComponent<Image>()->sprite.texture.value;
    }
    float turnOf(int n) const { return card(n).transform().localEulerAngles().y; }
    int key(const std::string& k) const { return prefs.GetInt(k); }
    void own(int n) { prefs.SetInt(progress::cardKey(n), 1); }
    void buy(int n, int coins) {
        // Sets the coins outright and does not add to them. The selection comes first, as
        // BuyCard() takes whichever card was selected last.
        prefs.SetInt(progress::kCoins, coins);
        shop->selectCard(n);
        shop->BuyCard();
    }
};

TEST_F(CardsTest, StartShowsOwnedCardsFaceUpAndHidesTheDescription) {
    own(2);
    prefs.SetInt(progress::cardKey(5), 2); // only exactly 1 owns a card
    startShop();
    EXPECT_FALSE(cardText->gameObject().activeSelf());
    EXPECT_EQ(cardText->text, "");
    EXPECT_EQ(pictureOf(2), frontTexture(2));
    EXPECT_EQ(card(2).transform().localEulerAngles(), Vec3{});
    for (int n : {1, 5, 10}) {
        EXPECT_EQ(pictureOf(n), kBackTexture) << n;
        EXPECT_EQ(turnOf(n), kTurnedAway) << n;
    }
}

TEST_F(CardsTest, OwnedCardsShowTheirDescriptionsExactly) {
    // The texts are compared letter for letter, the space at the end of the last one included.
    const std::array<const char*, kCardCount> descriptions = {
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
    for (int n = 1; n <= kCardCount; ++n) {
        own(n);
    }
    startShop();
    for (int n = 1; n <= kCardCount; ++n) {
        // Both are put in the wrong state first, so that each selection has to switch them itself.
        buyBoard->setActive(true);
        cardText->gameObject().setActive(false);
        shop->selectCard(n);
        EXPECT_EQ(cardText->text, descriptions[static_cast<std::size_t>(n - 1)]) << n;
        EXPECT_TRUE(cardText->gameObject().activeSelf()) << n;
        EXPECT_FALSE(buyBoard->activeSelf()) << n;
    }
}

// Whatever was shown before, an empty description box is not left on screen.
TEST_F(CardsTest, CardsNotOwnedShowTheBuyBoardAndHideTheDescription) {
    own(1);
    startShop();
    for (int n = 2; n <= kCardCount; ++n) {
        shop->selectCard(1);
        ASSERT_TRUE(cardText->gameObject().activeSelf());
        shop->selectCard(n);
        EXPECT_TRUE(buyBoard->activeSelf()) << n;
        EXPECT_EQ(cardText->text, "") << n;
        EXPECT_FALSE(cardText->gameObject().activeSelf()) << n;
    }
}

TEST_F(CardsTest, SelectionOutsideTheShopOnlyClicks) {
    startShop();
    buyBoard->setActive(false);
    cardText->text = "kept";
    // One below and one above the valid range of 1 to 10. The marker text and the hidden board
    // show that neither selection changed the display, though the click is heard.
    for (int n : {0, 11}) {
        silence();
        shop->selectCard(n);
        EXPECT_EQ(heardCue(), buttonCue) << n;
        EXPECT_FALSE(buyBoard->activeSelf()) << n;
        EXPECT_EQ(cardText->text, "kept") << n;
    }
}

// A card takes exactly its price: that many coins buy it, one coin fewer buys nothing.
TEST_F(CardsTest, ACardCostsItsPriceAndNoMore) {
    struct Case {
        int coins;
        int card;
        bool bought;
    };
    // The total starts at 4 and the cases build on each other: 999 coins leave it at 4, 1000 make
    // it 5 with 0 coins left, 1001 make it 6 with 1 left.
    prefs.SetInt(progress::kTotalCards, 4);
    startShop();
    for (const Case c :
         {Case{kCardCost - 1, 3, false}, Case{kCardCost, 4, true}, Case{kCardCost + 1, 5, true}}) {
        SCOPED_TRACE(c.coins);
        const int cardsBefore = key(progress::kTotalCards);
        const std::size_t boughtBefore = events("card_bought").size();
        buy(c.card, c.coins);
        EXPECT_EQ(key(progress::cardKey(c.card)), c.bought ? 1 : 0);
        EXPECT_EQ(key(progress::kCoins), c.bought ? c.coins - kCardCost : c.coins);
        EXPECT_EQ(coinText->text, c.bought ? std::to_string(c.coins - kCardCost) : "");
        EXPECT_EQ(key(progress::kTotalCards), cardsBefore + (c.bought ? 1 : 0));
        EXPECT_EQ(buyBoard->activeSelf(), !c.bought);
        EXPECT_EQ(events("card_bought").size(), boughtBefore + (c.bought ? 1u : 0u));
        // 200 frames are about 3.3 s, more than the turn takes, so the next case's purchase is not
        // blocked by this card.
        frames(200);
        EXPECT_EQ(turnOf(c.card) < 1.0f, c.bought) << "only a bought card turns over";
        coinText->text.clear();
    }
}

// What the coin card says is what it does to the worth of every coin and gem.
TEST_F(CardsTest, TheCoinCardSaysWhatItDoes) {
    const std::array kinds{progress::kBronze, progress::kSilver, progress::kRedGem,
                           progress::kGreenGem, progress::kBlueGem};
    // The worths are read before the perk reader exists, and card 2 is owned before it is created,
    // so the doubled values can be measured against the plain ones.
    std::vector<int> worths;
    for (const char* kind : kinds) {
        worths.push_back(key(kind));
    }
    own(2);
    {
        World::BuildScope build(world);
        world.createObject("Level perks").addComponent<CardsReader>();
    }
    startShop();
    shop->selectCard(2);
    EXPECT_EQ(cardText->text, "Double the value of coins");
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(key(kinds[i]), 2 * worths[i]) << kinds[i];
    }
}

TEST_F(CardsTest, BuyingCardThreeWithOneCoinToSpare) {
    prefs.SetInt(progress::kTotalCards, 4);
    startShop();
    // 1001 - 1000 leaves 1 coin. The purchase selects the card anew, now as an owned one, which is
    // why its description replaces the buy board.
    buy(3, kCardCost + 1);
    EXPECT_EQ(key(progress::cardKey(3)), 1);
    EXPECT_EQ(key(progress::kCoins), 1);
    EXPECT_EQ(coinText->text, "1");
    EXPECT_EQ(key(progress::kTotalCards), 5);
    EXPECT_EQ(cardText->text, "Increase throw potion rate");
    EXPECT_TRUE(cardText->gameObject().activeSelf());
    EXPECT_FALSE(buyBoard->activeSelf());
    ASSERT_EQ(events("card_bought").size(), 1u);
    EXPECT_EQ(events("card_bought")[0]["card"], 3);
    EXPECT_EQ(pictureOf(3), kBackTexture) << "the front goes on only once the card turns";
}

TEST_F(CardsTest, PurchaseBeforeAnyCardIsChosenDoesNothing) {
    startShop();
    buyBoard->setActive(true);
    // Coins for five cards rule out the price as the reason. Key 0 is read as well, so that having
    // no selection is not taken for a card numbered 0.
    prefs.SetInt(progress::kCoins, 5 * kCardCost);
    silence();
    shop->BuyCard();
    EXPECT_EQ(key(progress::kCoins), 5 * kCardCost);
    EXPECT_EQ(key(progress::kTotalCards), 0);
    EXPECT_EQ(key(progress::cardKey(0)), 0);
    EXPECT_TRUE(buyBoard->activeSelf());
    EXPECT_EQ(heardCue(), ClipId{});
    EXPECT_TRUE(events("card_bought").empty());
}

// Only the selection that a purchase makes itself plays the purchase cue.
TEST_F(CardsTest, PurchaseCueBelongsToThePurchaseAlone) {
    startShop();
    prefs.SetInt(progress::kCoins, kCardCost + 1);
    shop->selectCard(4);
    EXPECT_EQ(heardCue(), buttonCue);
    silence();
    shop->BuyCard();
    EXPECT_EQ(heardCue(), buyCardCue);
    shop->selectCard(5);
    EXPECT_EQ(heardCue(), buttonCue);
    // One coin is left, too few for card 5, and still no refusal is heard: a turning card ends the
    // purchase before the coins are looked at.
    silence();
    shop->BuyCard(); // ignored: card 4 is still turning
    EXPECT_EQ(heardCue(), ClipId{});
    shop->selectCard(6);
    EXPECT_EQ(heardCue(), buttonCue);
}

// A purchase the coins do not cover is refused aloud, with an event, and with the price blinking
// in the refusal colour, frame by frame, until the refusal's time is up; then it is as before.
TEST_F(CardsTest, APurchaseTheCoinsDoNotCoverIsRefusedAloudAndWithTheBlinkingPrice) {
    // Adding 0.5 before the cast rounds to the nearest frame; a product that comes out a hair
    // below a whole number would otherwise lose one.
    constexpr int kFlashFrames = static_cast<int>(Cards::kRefusalFlashSeconds * 60.0f + 0.5f);
    constexpr int kRefusalFrames = static_cast<int>(Cards::kRefusalSeconds * 60.0f + 0.5f);
    for (const int coins : {0, kCardCost - 1}) {
        SCOPED_TRACE(coins);
        startShop();
        prefs.SetInt(progress::kCoins, coins);
        shop->selectCard(2);
        silence();
        const std::size_t refusedBefore = events("card_refused").size();
        shop->BuyCard();
        EXPECT_EQ(heardCue(), refuseCue);
        ASSERT_EQ(events("card_refused").size(), refusedBefore + 1);
        EXPECT_EQ(events("card_refused").back()["card"], 2);
        EXPECT_EQ(events("card_refused").back()["coins"], coins);
        EXPECT_EQ(key(progress::kCoins), coins);
        // lit[i] is the colour after i + 1 frames. The price is lit for one flash, dark for the
        // next and lit again, so the entries read below lie just inside the second and third
        // spans, clear of rounding. The last entry is ten frames past the refusal's end.
        std::vector<bool> lit;
        for (int frame = 0; frame < kRefusalFrames + 10; ++frame) {
            frames(1);
            lit.push_back(priceText->color == Cards::kRefusalColour);
        }
        EXPECT_TRUE(lit.front()) << "the refusal shows at once";
        EXPECT_FALSE(lit[static_cast<std::size_t>(kFlashFrames + 1)]) << "it blinks";
        EXPECT_TRUE(lit[static_cast<std::size_t>(2 * kFlashFrames + 1)]) << "and comes back";
        EXPECT_FALSE(lit.back()) << "until its time is up";
        EXPECT_EQ(priceText->color, kPriceInk);
    }
    // Enough coins: no refusal at all.
    prefs.SetInt(progress::kCoins, kCardCost);
    shop->selectCard(3);
    const std::size_t refusedBefore = events("card_refused").size();
    shop->BuyCard();
    EXPECT_EQ(events("card_refused").size(), refusedBefore);
    EXPECT_EQ(heardCue(), buyCardCue);
}

// The card closes twice its remaining angle per second: from 180 degrees it is edge-on after
// about 0.35 s and within 1 degree of facing the player after about 2.6 s. Every start below is
// the same half turn, however the scene wrote it.
TEST_F(CardsTest, TurnOverShowsTheFrontWhenEdgeOnAndEndsFacingThePlayer) {
    for (float start : {kTurnedAway, -kTurnedAway, kTurnedAway + 360.0f}) {
        SCOPED_TRACE(start);
        own(3);
        // Undoes the purchase of the round before, so that card 4 can be bought and turned again.
        prefs.SetInt(progress::cardKey(4), 0);
        card(4).getComponent<Image>()->sprite = spriteOf(kBackTexture);
        card(4).transform().setLocalEulerAngles({0.0f, start, 0.0f});
        startShop();
        buy(4, 3 * kCardCost);

        int edgeOnFrame = 0;
        int frame = 0;
        float turn = start;
        // The first pass is forced, as a start of -180 is below 1 already. 300 frames cap the wait
        // for a card that never arrives.
        while (frame < 300 && (frame == 0 || turn >= 1.0f)) {
            frames(1);
            ++frame;
            turn = turnOf(4);
            EXPECT_GE(turn, 0.0f);
            EXPECT_LT(turn, 360.0f);
            if (edgeOnFrame == 0 && turn < 90.0f) {
                edgeOnFrame = frame;
            }
            EXPECT_EQ(pictureOf(4) == frontTexture(4), edgeOnFrame != 0) << "frame " << frame;
        }
        // If a frame takes 2/60 off the remaining angle, 180 falls below 90 on frame 21, at 0.35
        // s, and below 1 on frame 154, at about 2.57 s.
        EXPECT_NEAR(edgeOnFrame * GameTime::kFixedDeltaTime, 0.35f, 0.02f);
        EXPECT_NEAR(frame * GameTime::kFixedDeltaTime, 2.57f, 0.03f);
        EXPECT_NEAR(turnOf(4), 0.0f, 1.0f);

        // Over: the next purchase is taken.
        buy(5, 2 * kCardCost);
        EXPECT_EQ(key(progress::cardKey(5)), 1);
        // Lets card 5 finish before it is put back, since the next round's purchase would be
        // ignored while it turns.
        frames(200);
        prefs.SetInt(progress::cardKey(5), 0);
        card(5).getComponent<Image>()->sprite = spriteOf(kBackTexture);
        card(5).transform().setLocalEulerAngles({0.0f, kTurnedAway, 0.0f});
    }
}

TEST_F(CardsTest, TurnOverBringsEveryAngleBackToFacing) {
    // All three angles have to shrink, not just the vertical one. After 200 frames the widest,
    // 180, is down to about 0.2 degrees.
    card(6).transform().setLocalEulerAngles({30.0f, kTurnedAway, 20.0f});
    startShop();
    buy(6, 2 * kCardCost);
    frames(200);
    const Vec3 a = card(6).transform().localEulerAngles();
    EXPECT_LT(a.x, 1.0f);
    EXPECT_LT(a.y, 1.0f);
    EXPECT_LT(a.z, 1.0f);
}

TEST_F(CardsTest, NoPurchaseWhileACardTurnsButSelectionGoesOn) {
    startShop();
    // 3000 coins leave 2000 after card 3, enough for another, so only the turning can stop the
    // second purchase.
    buy(3, 3 * kCardCost);
    frames(10);
    silence();
    shop->selectCard(7);
    EXPECT_EQ(heardCue(), buttonCue);
    EXPECT_TRUE(buyBoard->activeSelf());
    EXPECT_EQ(cardText->text, "");
    silence();
    shop->BuyCard();
    EXPECT_EQ(key(progress::cardKey(7)), 0);
    EXPECT_EQ(key(progress::kCoins), 2 * kCardCost);
    EXPECT_EQ(key(progress::kTotalCards), 1);
    EXPECT_EQ(heardCue(), ClipId{});
    EXPECT_EQ(events("card_bought").size(), 1u);

    // 40 frames in all bring card 3 from 180 to about 46 degrees, while card 7, selected but not
    // bought, has not moved.
    frames(30);
    EXPECT_LT(turnOf(3), 90.0f) << "card 3 keeps turning whatever is selected";
    EXPECT_EQ(turnOf(7), kTurnedAway);
    EXPECT_EQ(pictureOf(7), kBackTexture);
}

TEST_F(CardsTest, ResetDataClearsOwnershipOnly) {
    own(2);
    // Key 0 belongs to no card on show and is cleared with the rest. The reset touches neither the
    // total nor the pictures: card 2 keeps its front though it is no longer owned.
    prefs.SetInt(progress::cardKey(0), 1);
    prefs.SetInt(progress::cardKey(29), 1);
    prefs.SetInt(progress::kTotalCards, 3);
    startShop();
    shop->ResetData();
    for (int k = 0; k < progress::kResetCount; ++k) {
        EXPECT_EQ(key(progress::cardKey(k)), 0) << k;
    }
    EXPECT_EQ(key(progress::kTotalCards), 3);
    EXPECT_EQ(pictureOf(2), frontTexture(2));
}

} // namespace
} // namespace sky
