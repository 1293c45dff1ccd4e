#pragma once

#include "platform/run_options.hpp"
#include "prefs_value.hpp"

#include <optional>
#include <string>
#include <variant>

namespace sky::app {

// `skyvale prefs ...`: read or change the saved progress from a shell.
struct PrefsCommand {
    std::optional<std::filesystem::path> dataDir;
    enum class Action { Get, Set, Dump } action = Action::Dump;
    std::string key;
    PrefsValue value; // for Set
};

struct ExitNow {
    int status;
};

using Command = std::variant<RunOptions, PrefsCommand, ExitNow>;

inline constexpr int kUsageError = 2;

// Parses the arguments; bad ones print a usage line and give ExitNow{kUsageError}.
Command parseCommandLine(int argc, char** argv);

} // namespace sky::app
