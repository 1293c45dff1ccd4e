#include "level/background_loader.hpp"

#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

namespace sky {

void BackgroundLoader::start() {
    const int n = world().prefs().GetInt(progress::kCurrentLevel);
    if (n <= kLastFirstStageLevel) {
        show(true);
    } else if (n <= kLastSecondStageLevel) {
        show(false);
    }
    // Later levels have no set of their own: the scene's choice stands.
}

void BackgroundLoader::show(bool firstStage) {
    if (Background1) {
        Background1->setActive(firstStage);
    }
    if (Background2) {
        Background2->setActive(!firstStage);
    }
}

} // namespace sky
