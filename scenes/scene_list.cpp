#include "scenes/scene_list.hpp"

#include "platform/preferences.hpp"
#include "platform/run_options.hpp"
#include "platform/world.hpp"
#include "progress/progress_reset.hpp"
#include "scenes/game_scene.hpp"
#include "scenes/level_select_scene.hpp"

namespace sky::scenes {

std::string setUpGame(World& world, const RunOptions& options) {
    const GameSceneOptions game{options.touch, options.levelFile, options.autoplay};
    world.registerScene("Game", [game](World& w) { buildGameScene(w, game); });
    world.registerScene("Menu", buildLevelSelectScene);
    progress::runFirstRunRule(world.prefs());
    if (options.level) {
        world.prefs().SetInt(progress::kCurrentLevel, *options.level);
    }
    // A level file outside the list plays as the first level.
    if (options.levelFile) {
        world.prefs().SetInt(progress::kCurrentLevel, 0);
    }
    return "Game";
}

} // namespace sky::scenes
