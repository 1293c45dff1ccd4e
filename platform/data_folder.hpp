#pragma once

#include <filesystem>
#include <optional>

namespace sky {

// Where saved progress lives: `override` when given (created with its parents), else the
// platform's per-user folder for Skyvale (the XDG data home on Linux), created if missing.
// Throws std::runtime_error naming the folder when it cannot be made.
std::filesystem::path dataFolder(const std::optional<std::filesystem::path>& override);

} // namespace sky
