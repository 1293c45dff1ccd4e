#include "menu/data_manager.hpp"

#include "menu/level_script.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_facts.hpp"

#include <algorithm>

namespace sky {
namespace {

// A saved count outside the row (a damaged store) must not reach past the slots.
int filledCount(int saved, const std::vector<GameObject*>& slots) {
    return std::clamp(saved, 0, static_cast<int>(slots.size()));
}

void showSlots(const std::vector<GameObject*>& slots, bool shown) {
    for (GameObject* slot : slots) {
        slot->setActive(shown);
    }
}

} // namespace

void DataManager::start() {
    progress::unlockLevel(world().prefs(), 0);
    if (run) {
        ReadScore();
    }
}

void DataManager::ReadScore() {
    Preferences& prefs = world().prefs();
    for (std::size_t index = 0; index < levels.size(); ++index) {
        const int level = static_cast<int>(index);
        LevelScript& button = *levels[index]->getComponent<LevelScript>();
        const int flames = prefs.GetInt(progress::levelFlamesKey(level));
        const int chests = prefs.GetInt(progress::levelChestsKey(level));
        const bool unlocked = progress::levelUnlocked(prefs, level);
        // The look goes by the key that Play goes by, read after start has opened level 0.
        if (auto* image = levels[index]->getComponent<Image>()) {
            image->sprite = unlocked ? openSprite : lockedSprite;
        }
        if (button.text) {
            button.text->gameObject().setActive(unlocked);
        }
        // An open level shows all its slots, the earned ones filled; a locked one shows none.
        showSlots(button.flameList, unlocked);
        showSlots(button.chestList, unlocked);
        if (button.slotPlate) {
            button.slotPlate->setActive(unlocked);
        }
        button.flamesFilled = unlocked ? filledCount(flames, button.flameList) : 0;
        button.chestsFilled = unlocked ? filledCount(chests, button.chestList) : 0;
        if (unlocked) {
            world().events().emit("level_shown", {{"level", level},
                                                  {"flames", button.flamesFilled},
                                                  {"chests", button.chestsFilled}});
        }
    }
}

} // namespace sky
