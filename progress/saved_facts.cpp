/*
 * Reads and writes progress facts and counters as ints in the preferences, with the composed key
 * functions naming each fact. Nothing is cached, so each call works on the stored value.
 */
#include "progress/saved_facts.hpp"

#include "platform/preferences.hpp"
#include "progress/progress_keys.hpp"

#include <algorithm>
#include <limits>

namespace sky::progress {
namespace {

constexpr int kHolds = 1;

} // namespace

bool levelUnlocked(const Preferences& prefs, int level) {
    return prefs.GetInt(levelUnlockKey(level)) == kHolds;
}

void unlockLevel(Preferences& prefs, int level) {
    prefs.SetInt(levelUnlockKey(level), kHolds);
}

bool cardOwned(const Preferences& prefs, int card) {
    return prefs.GetInt(cardKey(card)) == kHolds;
}

void ownCard(Preferences& prefs, int card) {
    prefs.SetInt(cardKey(card), kHolds);
}

bool enemyMet(const Preferences& prefs, int kind) {
    return prefs.GetInt(enemyKey(kind)) != 0;
}

void meetEnemy(Preferences& prefs, int kind) {
    prefs.SetInt(enemyKey(kind), kHolds);
}

int addToCounter(Preferences& prefs, const char* key, int amount) {
    // An edited store may hold a count near the top: it stays there rather than wrapping round.
    const long long sum = static_cast<long long>(prefs.GetInt(key)) + amount;
    // 2147483647 plus 1 is held as 2147483648 in the wider type, then clamped back to 2147483647;
    // added as int it would overflow. The return value is the clamped count, so it can be less
    // than the old count plus the amount.
    const int count = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                             std::numeric_limits<int>::max()));
    prefs.SetInt(key, count);
    return count;
}

} // namespace sky::progress
