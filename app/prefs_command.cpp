#include "prefs_command.hpp"

#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

namespace sky::app {
namespace {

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

// A write that did not reach the file is a failure of the command, named with what was lost.
int saved(Preferences& prefs) {
    if (const std::optional<std::string> unsaved = prefs.finalCommit()) {
        std::cerr << "skyvale: " << *unsaved << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int runPrefsCommand(const PrefsCommand& command) {
    try {
        Preferences prefs(dataFolder(command.dataDir));
        if (const std::optional<std::string>& failure = prefs.readFailure();
            failure && command.action != PrefsCommand::Action::Set) {
            std::cerr << "skyvale: cannot read " << prefs.file().string() << ": " << *failure
                      << '\n';
            return 1;
        }
        switch (command.action) {
        case PrefsCommand::Action::Get: {
            for (const Preferences::Entry& e : prefs.entries()) {
                if (e.key == command.key) {
                    std::cout << e.valueText() << '\n';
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
                    return saved(prefs);
                }
            } else if (const auto value = parseWhole<float>(text); value && std::isfinite(*value)) {
                prefs.SetFloat(command.key, *value);
                return saved(prefs);
            }
            std::cerr << "skyvale: \"" << command.value
                      << "\" is neither a 32-bit integer nor a decimal number\n"
                      << "usage: skyvale prefs [--data-dir DIR] set KEY VALUE\n";
            return kUsageError;
        }
        case PrefsCommand::Action::Dump:
            for (const Preferences::Entry& e : prefs.entries()) {
                std::cout << e.key << '\t' << (e.isFloat ? "float" : "int") << '\t' << e.valueText()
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
