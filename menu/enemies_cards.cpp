#include "menu/enemies_cards.hpp"

#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

namespace sky {

void EnemiesCards::start() {
    for (std::size_t kind = 0; kind < enemyCards.size(); ++kind) {
        Image* image = enemyCards[kind];
        if (image && world().prefs().GetInt(progress::enemyKey(static_cast<int>(kind))) == 0) {
            image->sprite = lockedSprite;
        }
    }
}

} // namespace sky
