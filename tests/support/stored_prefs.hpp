#pragma once

#include "support/run_command.hpp"

#include <map>
#include <sstream>
#include <string>

namespace sky::test {

// `prefs dump`'s lines as key to "type<TAB>value": a key never written is missing, not 0.
inline std::map<std::string, std::string> dumpedValues(const std::string& dump) {
    std::map<std::string, std::string> stored;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.find('\t');
        stored[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return stored;
}

// `prefs dump` of a data folder, as above.
inline std::map<std::string, std::string> storedIn(const TempFolder& data) {
    return dumpedValues(runSkyvale("prefs --data-dir " + data.quoted() + " dump").out);
}

} // namespace sky::test
