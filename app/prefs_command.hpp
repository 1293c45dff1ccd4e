#pragma once

#include "command_line.hpp"

namespace sky::app {

// Runs `skyvale prefs ...`; returns the exit status.
int runPrefsCommand(const PrefsCommand& command);

} // namespace sky::app
