/*
 * Turns the argument vector into one of three results: the options of a run, a prefs command, or a
 * status to exit with at once. Values that need a strict format stay text during the parse, where
 * validators test them with small conversion helpers. Once the parse has succeeded, the same
 * helpers convert the same text again to fill the result. The unguarded dereferences after the
 * parse therefore rely on each validator and its later conversion using the same helper: change
 * one without the other and an empty optional could be dereferenced.
 */
#include "command_line.hpp"

#include "platform/decimal_number.hpp"
#include "platform/render_device.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <string_view>
#include <type_traits>

namespace sky::app {
namespace {

constexpr const char* kUsage =
    "usage: skyvale [--windowed | --fullscreen] [--touch] [--data-dir DIR] [--seed N] "
    "[--headless]\n"
    "               [--max-seconds S] [--replay FILE] [--record FILE] [--events FILE|-]\n"
    "               [--screenshot FILE --at-seconds S] [--level N] [--level-file PATH] "
    "[--autoplay]\n"
    "               [--play-through] [--window-size WxH] [--debug-draw] [--trace-player N]\n"
    "               [--mix-peak]\n"
    "       skyvale --check-levels [FILE...]\n"
    "       skyvale prefs [--data-dir DIR] (get KEY | set KEY VALUE | dump)";

constexpr char kSizeSeparator = 'x';
// `prefs dump` prints a key, a tab, its type, a tab and its value on one line.
constexpr std::string_view kKeyBreakers = "\t\n\r";

// Plain decimal digits within T's range: an unsigned T takes no sign, and from_chars no blanks
// and no other base.
template <typename T> std::optional<T> wholeNumber(std::string_view text) {
    // With a signed T, from_chars would accept a leading minus, so "-1" would come through as a
    // number.
    static_assert(std::is_unsigned_v<T>);
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with no error, and
    // only the test of stop against end refuses it. Empty text and a number too large for T come
    // back as errors.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The text is read as unsigned, which refuses "-1", and the limit then keeps the cast exact:
// 2147483647 passes, while 2147483648 would fit an unsigned but not an int.
std::optional<int> levelNumber(std::string_view text) {
    const auto value = wholeNumber<unsigned>(text);
    if (!value || *value > static_cast<unsigned>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

struct WindowSize {
    int width;
    int height;
};

std::optional<int> windowSide(std::string_view text) {
    const auto value = wholeNumber<unsigned>(text);
    if (!value || *value == 0 || *value > static_cast<unsigned>(RenderDevice::kLargestSide)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// Splits at the first separator and leaves the rest to windowSide. "1280x720" gives 1280 and 720;
// "1x2x3" fails because the height would be "2x3", and "x720" because the width is empty.
std::optional<WindowSize> windowSizeOf(std::string_view text) {
    const std::size_t separator = text.find(kSizeSeparator);
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = windowSide(text.substr(0, separator));
    const auto height = windowSide(text.substr(separator + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return WindowSize{*width, *height};
}

std::optional<double> secondsOf(std::string_view text) {
    const auto value = decimalNumber<double>(text);
    // Zero is a valid time. The finite test is separate because a NaN compares false with 0.0 and
    // would pass the sign test.
    if (!value || *value < 0.0 || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

// A CLI11 validator answers with an empty string to accept the text, and with the error message to
// refuse it. The second argument is the label shown for the value in the help.
const CLI::Validator kSeconds(
    [](std::string& text) {
        return secondsOf(text) ? std::string() : "\"" + text + "\" is not a number of seconds";
    },
    "SECONDS");

// Covers the full unsigned 64-bit range; a negative seed is refused rather than wrapped round to a
// large one.
const CLI::Validator kSeed(
    [](std::string& text) {
        return wholeNumber<std::uint64_t>(text)
                   ? std::string()
                   : "\"" + text + "\" is not a seed: a whole number from 0 to " +
                         std::to_string(std::numeric_limits<std::uint64_t>::max());
    },
    "N");

const CLI::Validator kLevel(
    [](std::string& text) {
        return levelNumber(text) ? std::string()
                                 : "\"" + text + "\" is not a level number (0 is the first level)";
    },
    "N");

// Every frame to once a minute of game time.
constexpr int kMostTraceFrames = 3600;

const CLI::Validator kTraceFrames(
    [](std::string& text) {
        // levelNumber serves here as a plain reader of non-negative ints. It lets 0 through, so
        // the lower bound has to be tested as well.
        const std::optional<int> frames = levelNumber(text);
        return frames && *frames >= 1 && *frames <= kMostTraceFrames
                   ? std::string()
                   : "\"" + text + "\" is not a number of frames from 1 to " +
                         std::to_string(kMostTraceFrames);
    },
    "N");

const CLI::Validator kWindowSize(
    [](std::string& text) {
        return windowSizeOf(text) ? std::string()
                                  : "\"" + text + "\" is not WIDTHxHEIGHT, each from 1 to " +
                                        std::to_string(RenderDevice::kLargestSide);
    },
    "WxH");

// Attached to the key of `prefs set` alone. `prefs get` stores nothing, so it takes its key
// unchecked.
const CLI::Validator kPrefsKey(
    [](std::string& text) {
        return text.find_first_of(kKeyBreakers) == std::string::npos
                   ? std::string()
                   : std::string("a key cannot hold a tab or a line break");
    },
    "KEY");

const CLI::Validator kPrefsValue(
    [](std::string& text) {
        // The parsed value is dropped here and parsed again after the parse, since a validator can
        // hand back only a message.
        return parsePrefsValue(text) ? std::string()
                                     : "\"" + text +
                                           "\" is neither a 32-bit integer nor a 32-bit float "
                                           "with a decimal point";
    },
    "INT|FLOAT");

} // namespace

Command parseCommandLine(int argc, char** argv) {
    CLI::App cli{"Skyvale, a side-scrolling action platformer", "skyvale"};
    // The options below are bound by reference to run and to these locals, so cli.parse writes
    // into them and they must stay alive until it returns.
    RunOptions run;
    bool windowed = false;
    bool fullscreen = false;
    std::string dataDir;
    // Held as text so that the helpers above, not the library's own conversions, decide what
    // counts as a number.
    std::string seed, maxSeconds, atSeconds, level, windowSize, tracePlayer;
    std::string events, record, replay, screenshot, levelFile;

    cli.add_flag("--windowed", windowed, "play in a window");
    cli.add_flag("--fullscreen", fullscreen, "play fullscreen on the desktop's resolution");
    cli.add_flag("--touch", run.touch, "show the on-screen buttons and use touch controls");
    auto* dataDirOption = cli.add_option("--data-dir", dataDir, "folder of the saved progress");
    auto* seedOption = cli.add_option("--seed", seed, "seed of the random generator")->check(kSeed);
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
        cli.add_option("--at-seconds", atSeconds, "game time of the screenshot")->check(kSeconds);
    // The need is declared both ways, so either option alone is an error. Code that sees
    // --screenshot can then count on a text for its time.
    shotOption->needs(atOption);
    atOption->needs(shotOption);
    auto* levelOption = cli.add_option("--level", level, "play this level at once")->check(kLevel);
    auto* levelFileOption =
        cli.add_option("--level-file", levelFile, "play a level file that is not in the list")
            ->check(CLI::ExistingFile);
    // An exclusion in CLI11 holds in both directions, so one call is enough to refuse the pair.
    levelOption->excludes(levelFileOption);
    auto* autoplayFlag =
        cli.add_flag("--autoplay", run.autoplay, "a built-in player plays the level");
    cli.add_flag("--play-through", run.playThrough,
                 "the built-in player presses Next on every win screen, on through the levels")
        ->needs(autoplayFlag);
    cli.add_option("--trace-player", tracePlayer,
                   "with --events, a player event with its position and velocity every N frames")
        ->check(kTraceFrames)
        ->needs(eventsOption);
    cli.add_flag("--debug-draw", run.debugDraw,
                 "draw the attack circles, rays and activity radii of the enemies and the "
                 "player's strike over the game");
    cli.add_flag("--mix-peak", run.mixPeak,
                 "headless: at the end, print the peak of everything the run played, in dB of "
                 "full scale, summed and as heard through the limiter");
    auto* sizeOption =
        cli.add_option("--window-size", windowSize, "window size, WIDTHxHEIGHT (1280x720)")
            ->check(kWindowSize);
    // Accepts zero or more values, so the bare option is valid too; run.checkLevels records that
    // it was given.
    auto* checkOption =
        cli.add_option("--check-levels", run.levelsToCheck,
                       "check the level files given, or every listed level without one, and exit "
                       "(2 on the first bad one)")
            ->expected(0, -1);
    cli.get_option("--windowed")->excludes("--fullscreen");
    // A screenshot due after the run has stopped would never be taken.
    cli.final_callback([&] {
        // Runs at the end of the parse, after the validators, so both texts convert. Equal times
        // pass: a screenshot at 10 with a limit of 10 is accepted, one at 10.5 is refused. The
        // ValidationError is a ParseError and ends in the same handler as other bad arguments.
        if (*shotOption && *maxOption && *secondsOf(atSeconds) > *secondsOf(maxSeconds)) {
            throw CLI::ValidationError("--at-seconds", atSeconds + " comes after --max-seconds " +
                                                           maxSeconds +
                                                           ": the run ends before the screenshot");
        }
    });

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
    set->add_option("KEY", prefs.key)->required()->check(kPrefsKey);
    set->add_option("VALUE", prefsValue)->required()->check(kPrefsValue);
    prefsCli->add_subcommand("dump", "print every key: key, type and value, tab-separated");
    // Exactly one action must follow prefs, which is why Dump can be the fallback when neither get
    // nor set was parsed.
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
        // --data-dir may stand before or after the word prefs, and the one after it wins. With
        // neither, dataDir stays empty.
        if (*prefsDirOption) {
            prefs.dataDir = prefsDataDir;
        } else if (*dataDirOption) {
            prefs.dataDir = dataDir;
        }
        prefs.action = get->parsed()   ? PrefsCommand::Action::Get
                       : set->parsed() ? PrefsCommand::Action::Set
                                       : PrefsCommand::Action::Dump;
        if (set->parsed()) {
            // kPrefsValue has already accepted this text with the same function, so the optional
            // holds a value.
            prefs.value = *parsePrefsValue(prefsValue);
        }
        return prefs;
    }

    // The two flags exclude each other, so the order of these tests does not matter.
    run.windowMode = windowed     ? RunOptions::WindowMode::Windowed
                     : fullscreen ? RunOptions::WindowMode::Fullscreen
                                  : RunOptions::WindowMode::Default;
    if (*dataDirOption) {
        run.dataDir = dataDir;
    }
    // An option that was not given leaves its field as RunOptions set it, so later code can tell
    // an absent seed from a seed of 0.
    if (*seedOption) {
        run.seed = wholeNumber<std::uint64_t>(seed);
    }
    if (*maxOption) {
        run.maxSeconds = secondsOf(maxSeconds);
    }
    if (*eventsOption) {
        run.eventsPath = events;
    }
    if (*recordOption) {
        run.recordPath = record;
    }
    // A replay implies headless, whether or not --headless was given.
    if (*replayOption) {
        run.replayPath = replay;
        run.headless = true;
    }
    // The mix is measured from the simulated device's log.
    run.headless = run.headless || run.mixPeak;
    if (*shotOption) {
        run.screenshotPath = screenshot;
        run.screenshotAtSeconds = *secondsOf(atSeconds);
    }
    if (*levelOption) {
        run.level = levelNumber(level);
    }
    if (*sizeOption) {
        const WindowSize size = *windowSizeOf(windowSize);
        run.windowWidth = size.width;
        run.windowHeight = size.height;
    }
    if (*levelFileOption) {
        run.levelFile = levelFile;
    }
    // An empty levelsToCheck can mean that no check was asked for or that every listed level is to
    // be checked; this flag tells the two apart.
    run.checkLevels = static_cast<bool>(*checkOption);
    // No option pointer was kept for this one. Empty text stands for not given, as kTraceFrames
    // refuses an empty value.
    if (!tracePlayer.empty()) {
        run.tracePlayerFrames = *levelNumber(tracePlayer);
    }
    // Given alone, the option holds one empty text: no files, so the list is checked.
    if (run.levelsToCheck == std::vector<std::string>{""}) {
        run.levelsToCheck.clear();
    }
    return run;
}

} // namespace sky::app
