/*
 * Checks five cards in the saved preferences and applies the perk of each owned one. Two perks
 * call straight into the player's components, found by tag, while the other three overwrite saved
 * numbers that gameplay code reads later. Those numbers are written as fixed values, not scaled
 * from what is stored, so repeating the pass at the next level start does not compound them.
 */
#include "player/cards_reader.hpp"

#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "player/player_potion.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"
#include "rules/tags.hpp"

#include <array>
#include <utility>

namespace sky {
namespace {

constexpr int kExtraLifeCard = 1;
constexpr int kCoinValueCard = 2;
constexpr int kThrowRateCard = 3;
constexpr int kInvincibilityCard = 6;
constexpr int kExtraPotionCard = 7;

constexpr float kPerkThrowPotionRate = 0.3f;
constexpr float kPerkInvincibility = 1.5f;

// Twice the first-run worths.
constexpr std::array<std::pair<const char*, int>, 5> kPerkWorths{{{progress::kBronze, 2},
                                                                  {progress::kSilver, 4},
                                                                  {progress::kRedGem, 10},
                                                                  {progress::kGreenGem, 20},
                                                                  {progress::kBlueGem, 30}}};

} // namespace

void CardsReader::start() {
    readCards();
}

void CardsReader::readCards() {
    Preferences& prefs = world().prefs();
    const auto owned = [&prefs](int card) { return progress::cardOwned(prefs, card); };
    if (owned(kExtraLifeCard)) {
        // The lives given here survive the player's own start, because PlayerHealth::start leaves
        // life and maxLife alone. Without a tagged player the perk is skipped.
        if (auto* health = world().findComponentWithTag<PlayerHealth>(tags::kPlayer)) {
            health->ExtraLife();
        }
    }
    if (owned(kCoinValueCard)) {
        for (const auto& [key, worth] : kPerkWorths) {
            prefs.SetInt(key, worth);
        }
    }
    if (owned(kThrowRateCard)) {
        prefs.SetFloat(progress::kThrowPotionRate, kPerkThrowPotionRate);
    }
    if (owned(kInvincibilityCard)) {
        // PlayerHealth reads this key again after each hit that costs a life, so ordinary damage
        // is then refused for 1.5 seconds.
        prefs.SetFloat(progress::kInvincibility, kPerkInvincibility);
    }
    if (owned(kExtraPotionCard)) {
        if (auto* potions = world().findComponentWithTag<PlayerPotion>(tags::kPlayer)) {
            potions->ExtraPotion();
        }
    }
}

} // namespace sky
