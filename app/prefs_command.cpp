/*
 * Carries out one prefs command on the saved preferences and gives the exit status: 0 when done, 1
 * on failure. The preferences are opened once, then the action either prints entries to standard
 * output or changes one key and commits it through saved. Problems go to standard error, apart
 * from the printed values.
 */
#include "prefs_command.hpp"

#include "platform/data_folder.hpp"
#include "platform/preferences.hpp"

#include <iostream>
#include <optional>
#include <variant>

namespace sky::app {
namespace {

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
        // Get and dump stop here, because values that could not be read might otherwise pass for
        // absent ones.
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
            // An absent key is no error: it prints 0 with status 0.
            std::cout << "0\n";
            return 0;
        }
        case PrefsCommand::Action::Set:
            // The type parsed from the text picks the stored type: "3" is written as an int, "3.0"
            // as a float.
            if (const int* whole = std::get_if<int>(&command.value)) {
                prefs.SetInt(command.key, *whole);
            } else {
                prefs.SetFloat(command.key, std::get<float>(command.value));
            }
            return saved(prefs);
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
