#include "command_line.hpp"
#include "platform/output_file.hpp"
#include "platform/runtime.hpp"
#include "prefs_command.hpp"
#include "scenes/level_catalogue.hpp"
#include "scenes/scene_list.hpp"

#include <iostream>
#include <optional>
#include <string>
#include <variant>

#ifdef __ANDROID__
// SDL's activity finds the game by this name with C linkage (the build renames main to SDL_main).
extern "C" int main(int argc, char* argv[]);
#endif

namespace {

// What --events takes for standard output; the other outputs are always files.
constexpr const char* kStandardOutput = "-";

struct Output {
    const char* flag;
    const std::optional<std::string>& path;
    bool mayBeStandardOutput;
};

// Every file the run is to write can be written, or the run does not start: a recording or a
// screenshot lost at the end would waste the whole run. Prints the first that cannot.
bool outputsWritable(const sky::RunOptions& options) {
    const Output outputs[] = {{"--events", options.eventsPath, true},
                              {"--record", options.recordPath, false},
                              {"--screenshot", options.screenshotPath, false}};
    for (const Output& output : outputs) {
        if (!output.path) {
            continue;
        }
        const std::string& path = *output.path;
        const bool standardOutput = output.mayBeStandardOutput && path == kStandardOutput;
        const std::optional<std::string> problem =
            standardOutput ? sky::standardOutputProblem() : sky::outputProblem(path);
        if (problem) {
            std::cerr << "skyvale: " << output.flag << ": cannot write "
                      << (standardOutput ? "to standard output" : path) << ": " << *problem << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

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
        return scenes::checkLevelsCommand(options.levelsToCheck, std::cout, std::cerr);
    }
    if (options.levelFile) {
        if (const auto problem = scenes::levelFileProblem(*options.levelFile)) {
            std::cerr << "skyvale: " << *problem << '\n';
            return app::kUsageError;
        }
    }
    if (options.level) {
        if (const auto problem = scenes::levelNumberProblem(*options.level)) {
            std::cerr << "skyvale: --level " << *options.level << ": " << *problem << '\n';
            return app::kUsageError;
        }
    }
    if (!outputsWritable(options)) {
        return app::kUsageError;
    }
    Runtime runtime(options);
    return runtime.run(scenes::setUpGame);
}
