#include "command_line.hpp"
#include "platform/runtime.hpp"
#include "prefs_command.hpp"
#include "scenes/scene_list.hpp"

#include <variant>

int main(int argc, char** argv) {
    using namespace sky;
    const app::Command command = app::parseCommandLine(argc, argv);
    if (const auto* exit = std::get_if<app::ExitNow>(&command)) {
        return exit->status;
    }
    if (const auto* prefs = std::get_if<app::PrefsCommand>(&command)) {
        return app::runPrefsCommand(*prefs);
    }
    RunOptions options = std::get<RunOptions>(command);
    if (options.firstScene.empty()) {
        options.firstScene = scenes::kFirstScene;
    }
    Runtime runtime(options);
    return runtime.run(scenes::registerScenes);
}
