#pragma once

#include "support/run_command.hpp"
#include "support/test_paths.hpp"

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace sky::test {

// The event lines of a run of the game, in order; whatever else it printed (a sound library's
// chatter, say) is skipped.
inline std::vector<nlohmann::json> eventLines(const std::string& output) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object() && parsed.contains("event")) {
            events.push_back(std::move(parsed));
        }
    }
    return events;
}

// A replay under tests/replays.
inline std::string replayPath(const std::string& name) {
    return std::string(sourceDir()) + "/tests/replays/" + name + ".rpl";
}

// The same, quoted for the shell.
inline std::string replayFile(const std::string& name) {
    return shellQuoted(replayPath(name));
}

} // namespace sky::test
