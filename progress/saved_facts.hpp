#pragma once

namespace sky {
class Preferences;
}

namespace sky::progress {

// The once-only facts and the lifetime counters, as every component reads and writes them. A
// fact holds when its key is exactly 1: any other number a damaged or edited store holds leaves
// a level locked and a card unowned.
bool levelUnlocked(const Preferences& prefs, int level);
void unlockLevel(Preferences& prefs, int level);
bool cardOwned(const Preferences& prefs, int card);
void ownCard(Preferences& prefs, int card);
// The gallery shows a kind once its key is anything but 0.
bool enemyMet(const Preferences& prefs, int kind);
void meetEnemy(Preferences& prefs, int kind);

// Adds to "flames", "chests", "Killed enemies" and the like at the moment of the event; returns
// the new count.
int addToCounter(Preferences& prefs, const char* key, int amount = 1);

} // namespace sky::progress
