/*
 * Pins down what a progress reset writes, in which order, what it leaves alone, and when the
 * first-run rule triggers it. The exact sequences are checked against an in-memory store that logs
 * its writes, while the test of untouched keys runs on real `Preferences` in a temporary folder.
 * The rule reads the first-run flag, runs a reset while that reads zero, and then writes the flag,
 * so a second call on the same store does nothing.
 */
#include "platform/preferences.hpp"
#include "progress/progress_reset.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sky::progress {
namespace {

// Remembers every write in order, and answers reads like the real store.
struct RecordingStore {
    // Each entry is "key=value", with an "f" after floats, so a key written twice shows up twice
    // here while `values` keeps just the latest.
    std::vector<std::string> writes;
    std::map<std::string, std::variant<int, float>> values;

    // A missing key and a key holding a float both read as 0, which is how an unset first-run flag
    // comes to count as zero.
    int GetInt(const std::string& key) const {
        const auto it = values.find(key);
        return it != values.end() && std::holds_alternative<int>(it->second)
                   ? std::get<int>(it->second)
                   : 0;
    }
    void SetInt(const std::string& key, int v) {
        writes.push_back(key + "=" + std::to_string(v));
        values[key] = v;
    }
    void SetFloat(const std::string& key, float v) {
        // `std::to_string` prints six decimals, so 0.6f is logged as "0.600000f".
        writes.push_back(key + "=" + std::to_string(v) + "f");
        values[key] = v;
    }
};

TEST(ProgressResetTest, WritesEveryKeyInItsOrder) {
    RecordingStore store;
    resetProgress(store);
    // The 13 single settings, then the three keys of levels 0 and 1 as a sample of the per-level
    // pattern.
    const std::vector<std::string> head = {"Music=1",
                                           "Sound=1",
                                           "Coins=0",
                                           "tempCoins=0",
                                           "Bronze=1",
                                           "Silver=2",
                                           "Red gem=5",
                                           "Green gem=10",
                                           "Blue gem=15",
                                           "Throw potion rate=0.600000f",
                                           "Invincibility=0.750000f",
                                           "flames=0",
                                           "chests=0",
                                           "0=0",
                                           "0F=0",
                                           "0C=0",
                                           "1=0",
                                           "1F=0",
                                           "1C=0"};
    // Stops here if the log is too short, since the range below would otherwise run past its end.
    ASSERT_GE(store.writes.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(store.writes.begin(), store.writes.begin() + head.size()),
              head);
    // 13 settings, 30 levels with 3 keys each, 30 each of cards, "AC" entries and enemies, and 2
    // closing writes: 195 in all. The fatal check also keeps the fixed indexes below in range.
    ASSERT_EQ(store.writes.size(), 13u + 90u + 90u + 2u);
    EXPECT_EQ(store.writes[13 + 89], "29C=0");
    EXPECT_EQ(store.writes[13 + 90], "Card 0=0");
    EXPECT_EQ(store.writes[13 + 90 + 29], "Card 29=0");
    EXPECT_EQ(store.writes[13 + 90 + 30], "AC 0=0");
    EXPECT_EQ(store.writes[13 + 90 + 60], "Enemy 0=0");
    EXPECT_EQ(store.writes[store.writes.size() - 2], "Killed enemies=0");
    // Level 0's key is first cleared with the other levels and then set to 1. The order matters:
    // the last write wins, and it leaves the first level unlocked.
    EXPECT_EQ(store.writes.back(), "0=1");
}

TEST(ProgressResetTest, LeavesTheCurrentLevelTheCardCountAndHigherLevelsAlone) {
    test::TempFolder folder;
    Preferences prefs(folder.path());
    prefs.SetInt(kCurrentLevel, 7);
    prefs.SetInt(kTotalCards, 3);
    // The reset covers levels 0 to 29, so 30 is the first one beyond its reach.
    prefs.SetInt(levelUnlockKey(30), 1);
    // Both values differ from the defaults, so reading 1 and 0.6 afterwards proves that the reset
    // wrote them.
    prefs.SetInt(kBronze, 2);
    prefs.SetFloat(kThrowPotionRate, 0.3f);
    prefs.SetInt(kFirstRun, 1);
    resetProgress(prefs);
    EXPECT_EQ(prefs.GetInt(kCurrentLevel), 7);
    EXPECT_EQ(prefs.GetInt(kTotalCards), 3);
    EXPECT_EQ(prefs.GetInt(levelUnlockKey(30)), 1);
    EXPECT_EQ(prefs.GetInt(kFirstRun), 1);
    EXPECT_EQ(prefs.GetInt(kBronze), 1) << "card perks go back with the cards";
    EXPECT_FLOAT_EQ(prefs.GetFloat(kThrowPotionRate), 0.6f);
    EXPECT_EQ(prefs.GetInt(levelUnlockKey(0)), 1);
}

TEST(ProgressResetTest, TheFirstRunRuleResetsOnceAndSetsTheFlagLast) {
    RecordingStore store;
    runFirstRunRule(store);
    ASSERT_FALSE(store.writes.empty());
    EXPECT_EQ(store.writes.front(), "Music=1");
    // With the flag written last, a reset cut short leaves it at zero and the rule runs again on
    // the next start.
    EXPECT_EQ(store.writes.back(), "FirstRun 5=1");
    EXPECT_EQ(store.GetInt(levelUnlockKey(0)), 1);
    // Coins earned after the first run would go back to 0 if the rule reset again; clearing the
    // log leaves just the second call's writes to check.
    store.SetInt(kCoins, 40);
    store.writes.clear();
    runFirstRunRule(store);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(store.GetInt(kCoins), 40);
}

// The menu and a start straight into a level share the rule; each passes its own reset.
struct FirstRunCase {
    const char* name;
    std::optional<int> flag; // nothing: never written
    bool resets;
};

class FirstRunRuleTest : public ::testing::TestWithParam<FirstRunCase> {};

TEST_P(FirstRunRuleTest, RunsTheCallersResetOnlyWhileTheFlagReadsZero) {
    const FirstRunCase& c = GetParam();
    RecordingStore store;
    if (c.flag) {
        store.SetInt(kFirstRun, *c.flag);
    }
    // Drops the log entry made by seeding the flag; the stored value itself stays.
    store.writes.clear();
    int resets = 0;
    const auto reset = [&] {
        ++resets;
        // Goes into the same log as the flag, so the comparison below also proves that the reset
        // comes before the flag.
        store.writes.push_back("the caller's reset");
    };
    runFirstRunRule(store, reset);
    if (c.resets) {
        EXPECT_EQ(store.writes, (std::vector<std::string>{"the caller's reset", "FirstRun 5=1"}));
    } else {
        EXPECT_TRUE(store.writes.empty());
    }
    // The first call has set the flag where it was absent or zero, so this one must not raise the
    // count in any case.
    runFirstRunRule(store, reset);
    EXPECT_EQ(resets, c.resets ? 1 : 0) << "once per install";
}

// An absent flag behaves like a stored 0, and any other number, even 5 or -1, means the first run
// is over.
INSTANTIATE_TEST_SUITE_P(Flags, FirstRunRuleTest,
                         ::testing::Values(FirstRunCase{"Absent", std::nullopt, true},
                                           FirstRunCase{"Zero", 0, true},
                                           FirstRunCase{"Set", 1, false},
                                           FirstRunCase{"OtherValue", 5, false},
                                           FirstRunCase{"Negative", -1, false}),
                         [](const ::testing::TestParamInfo<FirstRunCase>& test) {
                             // GoogleTest builds test names from this, so the case names must be
                             // unique and hold no spaces.
                             return std::string(test.param.name);
                         });

} // namespace
} // namespace sky::progress
