#pragma once

#include <optional>
#include <string>

namespace sky {

// Why the game could not write a file it was asked to fill (events, a recording, a
// screenshot), checked before the run so that it is refused at once rather than found out at
// the end; nothing when it can. Neither changes nor leaves behind a file.
std::optional<std::string> outputProblem(const std::string& path);

// The same for standard output.
std::optional<std::string> standardOutputProblem();

} // namespace sky
