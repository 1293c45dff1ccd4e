/*
 * Darkens, once at start, the portraits of enemy kinds the store does not count as met; the others
 * keep the colour they had.
 */
#include "menu/enemies_cards.hpp"

#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/saved_facts.hpp"

namespace sky {

void EnemiesCards::start() {
    for (std::size_t kind = 0; kind < enemyCards.size(); ++kind) {
        Image* image = enemyCards[kind];
        if (image && !progress::enemyMet(world().prefs(), static_cast<int>(kind))) {
            image->color = kLockedTint;
        }
    }
}

} // namespace sky
