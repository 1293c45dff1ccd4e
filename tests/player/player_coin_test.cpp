/*
 * Checks what touching a pick-up does to the player's coins: the running count, the unbanked total
 * in preferences, the two counter texts, the cue and the logged event. The fixture stores a banked
 * total first and each test then adds the player, because the counter shows that stored total as
 * soon as the player comes in. A pick-up is an object placed in contact with the player, and a
 * frame has to run before the touch takes effect.
 */
#include "platform/preferences.hpp"
#include "player/cards_reader.hpp"
#include "player/player_scene.hpp"
#include "progress/progress_keys.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kBanked = 120;

struct Pickup {
    const char* tag;
    int worth; // after a first run
    bool gem;
};

const std::vector<Pickup> kPickups{{"Bronze", 1, false},
                                   {"Silver", 2, false},
                                   {"Red gem", 5, true},
                                   {"Green gem", 10, true},
                                   {"Blue gem", 15, true}};

class PlayerCoinTest : public test::PlayerSceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        prefs.SetInt(progress::kCoins, kBanked);
    }

    PlayerCoin& coins() { return *player.coins; }
    std::string counter() const { return player.coinText->text; }

    // Runs the single frame in which the contact is noticed; without it the count would still be
    // the old one.
    void pickUp(const char* tag) {
        addTouching(tag, kPickupLayer);
        frames(1);
    }
};

TEST_F(PlayerCoinTest, AStartShowsTheBankedTotalAndDropsUnbankedCoins) {
    prefs.SetInt(progress::kTempCoins, 37);
    addPlayer();
    EXPECT_EQ(prefs.GetInt(progress::kTempCoins), 0);
    EXPECT_EQ(counter(), std::to_string(kBanked));
    EXPECT_EQ(player.coinShadow->text, counter());
    EXPECT_EQ(coins().Coin, 0);
}

// The expected sums run 1, 3, 8, 18 and 33, so the counter ends at 153 while the banked total
// stays 120.
TEST_F(PlayerCoinTest, EachKindAddsItsWorthWithItsCue) {
    addPlayer();
    int earned = 0;
    for (const Pickup& p : kPickups) {
        SCOPED_TRACE(p.tag);
        // Keeps the id and not the object, since the object is gone once the frame has run.
        const GameObject::Id pickup = addTouching(p.tag, kPickupLayer).id();
        frames(1);
        earned += p.worth;
        EXPECT_FALSE(present(pickup));
        EXPECT_EQ(coins().Coin, earned);
        EXPECT_EQ(prefs.GetInt(progress::kTempCoins), earned);
        EXPECT_EQ(counter(), std::to_string(kBanked + earned));
        EXPECT_EQ(player.coinShadow->text, counter());
        EXPECT_EQ(playing(*worldSounds), p.gem ? worldSounds->gemsClip : worldSounds->coinsClip);
        const auto last = events("coin").back();
        EXPECT_EQ(last["tag"], p.tag);
        EXPECT_EQ(last["worth"], p.worth);
    }
    EXPECT_EQ(prefs.GetInt(progress::kCoins), kBanked) << "banked only when the level is won";
}

TEST_F(PlayerCoinTest, OtherTagsAreLeftInPlaceAndPlayNothing) {
    addPlayer();
    const GameObject::Id other = addTouching("Sign", kPickupLayer).id();
    frames(1);
    EXPECT_TRUE(present(other));
    EXPECT_EQ(coins().Coin, 0);
    EXPECT_EQ(playing(*worldSounds), ClipId{});
    EXPECT_TRUE(events("coin").empty());
}

TEST_F(PlayerCoinTest, TheCoinValuePerkDoublesWorths) {
    // The card's value and its reader are in place before the player comes in. The worths then
    // come to 1 x 2 = 2 and 15 x 2 = 30, 32 together.
    prefs.SetInt(progress::cardKey(2), 1);
    world.createObject("Cards").addComponent<CardsReader>();
    addPlayer();
    pickUp("Bronze");
    EXPECT_EQ(coins().Coin, 2);
    pickUp("Blue gem");
    EXPECT_EQ(coins().Coin, 32);
    EXPECT_EQ(counter(), std::to_string(kBanked + 32));
}

// The worth is read at each pick-up, not once at the start.
TEST_F(PlayerCoinTest, AWorthRewrittenDuringTheLevelCountsAtOnce) {
    addPlayer();
    prefs.SetInt(progress::kSilver, 7);
    pickUp("Silver");
    EXPECT_EQ(coins().Coin, 7);
}

TEST_F(PlayerCoinTest, ACoinMetTwiceInOneStepCountsOnce) {
    addPlayer();
    {
        // A second, smaller box on the player lets one coin make two contacts in the same step;
        // counting both would give 20 and two events.
        World::BuildScope build(world);
        auto& inner = player.object->addComponent<BoxCollider2D>();
        inner.size = {0.4f, 0.4f};
        inner.offset = kBoxOffset;
    }
    pickUp("Green gem");
    EXPECT_EQ(coins().Coin, 10);
    EXPECT_EQ(events("coin").size(), 1u);
}

} // namespace
} // namespace sky
