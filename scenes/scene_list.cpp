#include "scenes/scene_list.hpp"

#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "progress/saved_settings.hpp"
#include "rules/game_codes.hpp"
#include "scenes/achievements_screen.hpp"
#include "scenes/game_scene.hpp"
#include "scenes/menu_scene.hpp"

namespace sky::scenes {

std::string setUpGame(World& world, const RunOptions& options) {
    const GameSceneOptions game{options.touch, options.levelFile, options.autoplay,
                                options.playThrough, options.tracePlayerFrames};
    world.registerScene(rules::kGameScene, [game](World& w) { buildGameScene(w, game); });
    world.registerScene(rules::kMenuScene, buildMenuScene);
    useAchievementsScreen(world);
    world.input().setBindings(progress::readControls(world.prefs()));
    if (!options.level && !options.levelFile) {
        // The menu's own start-up sees to a fresh install.
        return rules::kMenuScene;
    }
    // Straight into a level the menu never runs, so the start-up runs the menu's first-run rule.
    progress::runFirstRunRule(world.prefs());
    // A level file outside the list plays as the first level.
    world.prefs().SetInt(progress::kCurrentLevel, options.levelFile ? 0 : *options.level);
    return rules::kGameScene;
}

} // namespace sky::scenes
