#include "prefs_command.hpp"

#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

namespace sky::app {
namespace {

std::string formatFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T> std::optional<T> parseWhole(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// from_chars takes no leading '+', which a person may well type.
std::string withoutPlus(const std::string& text) {
    return !text.empty() && text[0] == '+' ? text.substr(1) : text;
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
        case PrefsCommand::Action::Set: {
            const std::string text = withoutPlus(command.value);
            if (text.find_first_of(".eE") == std::string::npos) {
                if (const auto value = parseWhole<int>(text)) {
                    prefs.SetInt(command.key, *value);
                    prefs.commit();
                    return 0;
                }
            } else if (const auto value = parseWhole<float>(text); value && std::isfinite(*value)) {
                prefs.SetFloat(command.key, *value);
                prefs.commit();
                return 0;
            }
            std::cerr << "skyvale: \"" << command.value
                      << "\" is neither a 32-bit integer nor a decimal number\n"
                      << "usage: skyvale prefs [--data-dir DIR] set KEY VALUE\n";
            return kUsageError;
        }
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
