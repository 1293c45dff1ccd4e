/*
 * Checks how cards marked as owned in the preferences change the start of a level. Some cards
 * rewrite tuning values in the store, while two others give the player a fourth life or potion.
 * Each case sets card keys, lets a CardsReader start, then compares the stored values and, where a
 * player was added, its health, potions and icons. The reader has to start before the player for
 * the extras to count.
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

// The tuning values the perks may rewrite, as the store holds them.
struct Tuning {
    // In the order of kWorthKeys, since tuning() fills it by walking that list.
    std::vector<int> worths;
    float throwRate = 0.0f;
    float invincibility = 0.0f;

    // Compares floats exactly, so expected values must be written as the same float literals that
    // get stored.
    bool operator==(const Tuning&) const = default;
};

const std::vector<const char*> kWorthKeys{progress::kBronze, progress::kSilver, progress::kRedGem,
                                          progress::kGreenGem, progress::kBlueGem};
const Tuning kFirstRun{{1, 2, 5, 10, 15}, 0.6f, 0.75f};

class CardsReaderTest : public test::PlayerSceneTest {
protected:
    void own(int card, int value = 1) { prefs.SetInt(progress::cardKey(card), value); }

    // As the game scene does: the reader is made before the player, so it starts first.
    void startLevel() {
        {
            // The inner braces close this scope before addPlayer is called, keeping the two builds
            // apart.
            World::BuildScope build(world);
            world.createObject("Cards").addComponent<CardsReader>();
        }
        addPlayer();
    }

    // Reads the store and not the reader, so a case sees what was really written.
    Tuning tuning() const {
        Tuning t;
        for (const char* key : kWorthKeys) {
            t.worths.push_back(prefs.GetInt(key));
        }
        t.throwRate = prefs.GetFloat(progress::kThrowPotionRate);
        t.invincibility = prefs.GetFloat(progress::kInvincibility);
        return t;
    }
};

TEST_F(CardsReaderTest, WithNoCardNothingChanges) {
    startLevel();
    EXPECT_EQ(tuning(), kFirstRun);
    EXPECT_EQ(player.health->lives(), 3);
    EXPECT_EQ(player.health->maxLives(), 3);
    EXPECT_EQ(player.potions->totalPotion, 3);
    EXPECT_EQ(player.potions->maxPotions(), 3);
    // Index 3 is the fourth heart, shown only with the extra life.
    EXPECT_FALSE(player.hearts[3]->gameObject().activeSelf());
    EXPECT_FALSE(player.extraPotion->activeSelf());
}

TEST_F(CardsReaderTest, TheExtraLifeAndExtraPotionStartTheLevelWithFourOfEach) {
    own(1);
    own(7);
    startLevel();
    EXPECT_EQ(player.health->lives(), 4);
    EXPECT_EQ(player.health->maxLives(), 4);
    EXPECT_TRUE(player.hearts[3]->gameObject().activeSelf());
    EXPECT_EQ(player.potions->totalPotion, 4);
    EXPECT_EQ(player.potions->maxPotions(), 4);
    EXPECT_TRUE(player.extraPotion->activeSelf());
    EXPECT_EQ(colours(player.icons), (std::vector<Color>(4, kFull)));
    EXPECT_EQ(tuning(), kFirstRun);
}

TEST_F(CardsReaderTest, EachTuningCardWritesItsValue) {
    struct Case {
        int card;
        Tuning expected;
    };
    // Each row changes one field from the first-run values: card 2 doubles the worths, card 3
    // halves the throw rate and card 6 doubles the invincibility.
    const std::vector<Case> cases{{2, {{2, 4, 10, 20, 30}, 0.6f, 0.75f}},
                                  {3, {{1, 2, 5, 10, 15}, 0.3f, 0.75f}},
                                  {6, {{1, 2, 5, 10, 15}, 0.6f, 1.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        // Clears the previous row's card and the value it wrote, which would otherwise carry over
        // into this comparison.
        progress::resetProgress(prefs);
        own(c.card);
        world.createObject("Cards").addComponent<CardsReader>();
        frames(1);
        EXPECT_EQ(tuning(), c.expected);
    }
}

// Only 1 means owned: a store holding anything else for a card applies nothing.
TEST_F(CardsReaderTest, AKeyHoldingAnotherValueIsNotOwned) {
    for (int card : {1, 2, 3, 6, 7}) {
        own(card, 2);
    }
    // Together with the 2 above, this tries a value on either side of the owning 1.
    own(10, -1);
    startLevel();
    EXPECT_EQ(tuning(), kFirstRun);
    EXPECT_EQ(player.health->lives(), 3);
    EXPECT_EQ(player.potions->totalPotion, 3);
}

TEST_F(CardsReaderTest, ACardNoLongerOwnedLeavesItsValueAsStored) {
    own(6);
    startLevel();
    own(6, 0);
    // Start runs once per component, so a second reader is needed to read the store again. It
    // leaves 1.5 in place instead of putting back the first-run 0.75.
    world.createObject("Cards again").addComponent<CardsReader>();
    frames(1);
    EXPECT_EQ(prefs.GetFloat(progress::kInvincibility), 1.5f);
}

} // namespace
} // namespace sky
