#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <sstream>

namespace sky::app {
namespace {

constexpr const char* kUsage =
    "usage: skyvale [--windowed | --fullscreen] [--touch] [--data-dir DIR] [--seed N] "
    "[--headless]\n"
    "               [--max-seconds S] [--replay FILE] [--record FILE] [--events FILE|-]\n"
    "               [--screenshot FILE --at-seconds S] [--level N] [--level-file PATH] "
    "[--autoplay]\n"
    "       skyvale --check-levels\n"
    "       skyvale prefs [--data-dir DIR] (get KEY | set KEY VALUE | dump)";

const CLI::Validator kSeconds(
    [](std::string& text) {
        try {
            std::size_t used = 0;
            const double value = std::stod(text, &used);
            if (used == text.size() && value >= 0.0 && std::isfinite(value)) {
                return std::string();
            }
        } catch (const std::exception&) {
        }
        return "\"" + text + "\" is not a number of seconds";
    },
    "SECONDS");

const CLI::Validator kPrefsValue(
    [](std::string& text) {
        return parsePrefsValue(text) ? std::string()
                                     : "\"" + text +
                                           "\" is neither a 32-bit integer nor a 32-bit float "
                                           "with a decimal point";
    },
    "INT|FLOAT");

} // namespace

Command parseCommandLine(int argc, char** argv) {
    CLI::App cli{"Skyvale, a side-scrolling action platformer", "skyvale"};
    RunOptions run;
    bool windowed = false;
    bool fullscreen = false;
    std::string dataDir;
    std::uint64_t seed = 0;
    double maxSeconds = 0.0;
    std::string events, record, replay, screenshot, levelFile;
    int level = 0;

    cli.add_flag("--windowed", windowed, "play in a window");
    cli.add_flag("--fullscreen", fullscreen, "play fullscreen on the desktop's resolution");
    cli.add_flag("--touch", run.touch, "show the on-screen buttons and use touch controls");
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "folder of the saved progress");
    auto* seedOption = cli.add_option("--seed", seed, "seed of the random generator");
    cli.add_flag("--headless", run.headless,
                 "no window and no sound; game time runs at 1/60 s a frame");
    auto* maxOption = cli.add_option("--max-seconds", maxSeconds, "stop after this much game time")
                          ->check(kSeconds);
    auto* eventsOption =
        cli.add_option("--events", events, "write game events as JSON lines (- for stdout)");
    auto* recordOption = cli.add_option("--record", record, "record the input of every frame");
    auto* replayOption = cli.add_option("--replay", replay, "play recorded input, headless")
                             ->check(CLI::ExistingFile);
    auto* shotOption = cli.add_option("--screenshot", screenshot, "save a PNG of the screen");
    auto* atOption =
        cli.add_option("--at-seconds", run.screenshotAtSeconds, "game time of the screenshot")
            ->check(kSeconds);
    shotOption->needs(atOption);
    atOption->needs(shotOption);
    auto* levelOption =
        cli.add_option("--level", level, "play this level at once")->check(CLI::NonNegativeNumber);
    auto* levelFileOption =
        cli.add_option("--level-file", levelFile, "play a level file that is not in the list")
            ->check(CLI::ExistingFile);
    levelOption->excludes(levelFileOption);
    cli.add_flag("--autoplay", run.autoplay, "a built-in player plays the level");
    std::string windowSize;
    auto* sizeOption =
        cli.add_option("--window-size", windowSize, "window size, WIDTHxHEIGHT (1280x720)")
            ->check(CLI::Validator(
                [](std::string& text) {
                    int w = 0;
                    int h = 0;
                    char x = 0;
                    std::istringstream in(text);
                    return (in >> w >> x >> h) && x == 'x' && w > 0 && h > 0 && in.eof()
                               ? std::string()
                               : "\"" + text + "\" is not WIDTHxHEIGHT";
                },
                "WxH"));
    cli.add_flag("--check-levels", run.checkLevels,
                 "check every listed level and exit (2 on the first bad one)");
    cli.get_option("--windowed")->excludes("--fullscreen");

    PrefsCommand prefs;
    std::string prefsDataDir;
    std::string prefsValue;
    CLI::App* prefsCli = cli.add_subcommand("prefs", "read or change the saved progress");
    auto* prefsDirOption =
        prefsCli->add_option("--data-dir", prefsDataDir, "folder of the saved progress");
    CLI::App* get = prefsCli->add_subcommand("get", "print a key's value (0 when absent)");
    get->add_option("KEY", prefs.key)->required();
    CLI::App* set =
        prefsCli->add_subcommand("set", "write an int, or a float when VALUE has a decimal point");
    set->add_option("KEY", prefs.key)->required();
    set->add_option("VALUE", prefsValue)->required()->check(kPrefsValue);
    prefsCli->add_subcommand("dump", "print every key: key, type and value, tab-separated");
    prefsCli->require_subcommand(1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return ExitNow{0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "skyvale: " << e.what() << '\n' << kUsage << '\n';
        return ExitNow{kUsageError};
    }

    if (prefsCli->parsed()) {
        if (*prefsDirOption) {
            prefs.dataDir = prefsDataDir;
        } else if (*dataDirOption) {
            prefs.dataDir = dataDir;
        }
        prefs.action = get->parsed()   ? PrefsCommand::Action::Get
                       : set->parsed() ? PrefsCommand::Action::Set
                                       : PrefsCommand::Action::Dump;
        if (set->parsed()) {
            prefs.value = *parsePrefsValue(prefsValue);
        }
        return prefs;
    }

    run.windowMode = windowed     ? RunOptions::WindowMode::Windowed
                     : fullscreen ? RunOptions::WindowMode::Fullscreen
                                  : RunOptions::WindowMode::Default;
    if (*dataDirOption) {
        run.dataDir = dataDir;
    }
    if (*seedOption) {
        run.seed = seed;
    }
    if (*maxOption) {
        run.maxSeconds = maxSeconds;
    }
    if (*eventsOption) {
        run.eventsPath = events;
    }
    if (*recordOption) {
        run.recordPath = record;
    }
    if (*replayOption) {
        run.replayPath = replay;
        run.headless = true;
    }
    if (*shotOption) {
        run.screenshotPath = screenshot;
    }
    if (*levelOption) {
        run.level = level;
    }
    if (*sizeOption) {
        char x = 0;
        std::istringstream(windowSize) >> run.windowWidth >> x >> run.windowHeight;
    }
    if (*levelFileOption) {
        run.levelFile = levelFile;
    }
    return run;
}

} // namespace sky::app
