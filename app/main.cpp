#include "command_line.hpp"
#include "platform/runtime.hpp"
#include "prefs_command.hpp"
#include "scenes/level_catalogue.hpp"
#include "scenes/scene_list.hpp"

#include <iostream>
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
    const RunOptions& options = std::get<RunOptions>(command);
    if (options.checkLevels) {
        return scenes::checkShippedLevels(std::cout, std::cerr);
    }
    if (options.levelFile) {
        if (const auto problem = scenes::levelFileProblem(*options.levelFile)) {
            std::cerr << "skyvale: " << *problem << '\n';
            return app::kUsageError;
        }
    }
    Runtime runtime(options);
    return runtime.run(scenes::setUpGame);
}
