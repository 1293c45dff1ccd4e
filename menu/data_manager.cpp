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

// A saved count outside the row (a damaged store) must not reach past the icons.
std::size_t shownCount(int saved, const std::vector<GameObject*>& icons) {
    return static_cast<std::size_t>(std::clamp(saved, 0, static_cast<int>(icons.size())));
}

void showIcons(const std::vector<GameObject*>& icons, int saved) {
    const std::size_t count = shownCount(saved, icons);
    for (std::size_t i = 0; i < count; ++i) {
        icons[i]->setActive(true);
    }
}

void hideIconsFrom(const std::vector<GameObject*>& icons, int saved) {
    for (std::size_t i = shownCount(saved, icons); i < icons.size(); ++i) {
        icons[i]->setActive(false);
    }
}

int activeCount(const std::vector<GameObject*>& icons) {
    return static_cast<int>(std::count_if(icons.begin(), icons.end(),
                                          [](const GameObject* o) { return o->activeSelf(); }));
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
        // A locked level leaves the icons below its counts as the scene has them.
        if (unlocked) {
            showIcons(button.flameList, flames);
            showIcons(button.chestList, chests);
        }
        hideIconsFrom(button.flameList, flames);
        hideIconsFrom(button.chestList, chests);
        if (unlocked) {
            world().events().emit("level_shown", {{"level", level},
                                                  {"flames", activeCount(button.flameList)},
                                                  {"chests", activeCount(button.chestList)}});
        }
    }
}

} // namespace sky
