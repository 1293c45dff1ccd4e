#include "prefs_command.hpp"

#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"

#include <charconv>
#include <iostream>
#include <variant>

namespace sky::app {
namespace {

std::string formatFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string describe(const Preferences::Entry& e) {
    return e.isFloat ? formatFloat(e.floatValue) : std::to_string(e.intValue);
}

} // namespace

int runPrefsCommand(const PrefsCommand& command) {
    try {
        Preferences prefs(dataFolder(command.dataDir));
        switch (command.action) {
        case PrefsCommand::Action::Get: {
            for (const Preferences::Entry& e : prefs.entries()) {
                if (e.key == command.key) {
                    std::cout << describe(e) << '\n';
                    return 0;
                }
            }
            std::cout << "0\n";
            return 0;
        }
        case PrefsCommand::Action::Set:
            if (const int* whole = std::get_if<int>(&command.value)) {
                prefs.SetInt(command.key, *whole);
            } else {
                prefs.SetFloat(command.key, std::get<float>(command.value));
            }
            prefs.commit();
            return 0;
        case PrefsCommand::Action::Dump:
            for (const Preferences::Entry& e : prefs.entries()) {
                std::cout << e.key << '\t' << (e.isFloat ? "float" : "int") << '\t' << describe(e)
                          << '\n';
            }
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "skyvale: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace sky::app
