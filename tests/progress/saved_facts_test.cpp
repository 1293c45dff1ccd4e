/*
 * Checks how saved progress is read from and written to integer preferences. Levels and cards
 * count as held for exactly 1, whereas an enemy counts as met for any of the nonzero numbers
 * tried. Counters return the new total as well as storing it, and they stop at the limits of an
 * int.
 */
#include "platform/preferences.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace sky::progress {
namespace {

class SavedFactsTest : public testing::Test {
protected:
    // Declared before `prefs`, which is built from its path and destroyed before it.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
};

// What a stored number means to each fact: an edited or damaged store may hold anything.
TEST_F(SavedFactsTest, AFactHoldsOnlyForTheNumbersItsReadersTakeAsTrue) {
    struct Case {
        int stored;
        bool unlockedAndOwned;
        bool met;
    };
    const Case cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {-1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.SetInt(levelUnlockKey(4), c.stored);
        prefs.SetInt(cardKey(4), c.stored);
        prefs.SetInt(enemyKey(4), c.stored);
        EXPECT_EQ(levelUnlocked(prefs, 4), c.unlockedAndOwned);
        EXPECT_EQ(cardOwned(prefs, 4), c.unlockedAndOwned);
        EXPECT_EQ(enemyMet(prefs, 4), c.met);
    }
}

TEST_F(SavedFactsTest, WritingAFactMakesItHoldUnderItsOwnKeyAlone) {
    // Three different numbers, so a fact stored under another kind's key would show up.
    unlockLevel(prefs, 3);
    ownCard(prefs, 7);
    meetEnemy(prefs, 2);
    EXPECT_TRUE(levelUnlocked(prefs, 3));
    EXPECT_FALSE(levelUnlocked(prefs, 7));
    EXPECT_TRUE(cardOwned(prefs, 7));
    EXPECT_FALSE(cardOwned(prefs, 3));
    EXPECT_TRUE(enemyMet(prefs, 2));
    EXPECT_EQ(prefs.GetInt("3"), 1);
    EXPECT_EQ(prefs.GetInt("Card 7"), 1);
    EXPECT_EQ(prefs.GetInt("Enemy 2"), 1);
}

TEST_F(SavedFactsTest, CountersAddAndStopAtTheEndsOfAnInt) {
    EXPECT_EQ(addToCounter(prefs, kFlames), 1);
    EXPECT_EQ(addToCounter(prefs, kFlames, 2), 3);
    EXPECT_EQ(prefs.GetInt(kFlames), 3);

    // At the largest int, adding 1 would overflow, which is undefined for signed numbers; the
    // counter stays where it is. The smallest int is held the same way against -1.
    prefs.SetInt(kKilledEnemies, std::numeric_limits<int>::max());
    EXPECT_EQ(addToCounter(prefs, kKilledEnemies), std::numeric_limits<int>::max());
    prefs.SetInt(kChests, std::numeric_limits<int>::min());
    EXPECT_EQ(addToCounter(prefs, kChests, -1), std::numeric_limits<int>::min());
}

} // namespace
} // namespace sky::progress
