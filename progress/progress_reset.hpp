#pragma once

#include "progress/progress_keys.hpp"

namespace sky::progress {

// The values a fresh install and a confirmed reset start from, written in this exact order.
// "FirstRun 5", "Current level", "Total cards" and level keys above 29 are left alone.
// Store: anything with the store's SetInt / SetFloat (the preferences, or a test's recorder).
template <class Store> void resetProgress(Store& store) {
    store.SetInt(kMusic, 1);
    store.SetInt(kSound, 1);
    store.SetInt(kCoins, 0);
    store.SetInt(kTempCoins, 0);
    store.SetInt(kBronze, 1);
    store.SetInt(kSilver, 2);
    store.SetInt(kRedGem, 5);
    store.SetInt(kGreenGem, 10);
    store.SetInt(kBlueGem, 15);
    store.SetFloat(kThrowPotionRate, 0.6f);
    store.SetFloat(kInvincibility, 0.75f);
    store.SetInt(kFlames, 0);
    store.SetInt(kChests, 0);
    for (int k = 0; k < kResetCount; ++k) {
        store.SetInt(levelUnlockKey(k), 0);
        store.SetInt(levelFlamesKey(k), 0);
        store.SetInt(levelChestsKey(k), 0);
    }
    for (int k = 0; k < kResetCount; ++k) {
        store.SetInt(cardKey(k), 0);
    }
    for (int k = 0; k < kResetCount; ++k) {
        store.SetInt(achievementKey(k), 0);
    }
    for (int k = 0; k < kResetCount; ++k) {
        store.SetInt(enemyKey(k), 0);
    }
    store.SetInt(kKilledEnemies, 0);
    store.SetInt(levelUnlockKey(0), 1);
}

// The first start of the game on a device, whichever scene it opens with: the caller's reset
// (resetProgress, and whatever the caller shows of it), then the flag that keeps it from
// running again.
template <class Store, class Reset> void runFirstRunRule(Store& store, Reset&& reset) {
    if (store.GetInt(kFirstRun) != 0) {
        return;
    }
    reset();
    store.SetInt(kFirstRun, kFirstRunDone);
}

// Where nothing but the store needs to know of the reset.
template <class Store> void runFirstRunRule(Store& store) {
    runFirstRunRule(store, [&store] { resetProgress(store); });
}

} // namespace sky::progress
