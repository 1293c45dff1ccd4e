#pragma once

#include <ctime>
#include <filesystem>

namespace sky {

// Renames a damaged store, never deleting it, to <file>.damaged-YYYYMMDD-HHMMSS (local time of
// `when`), adding -2, -3, ... when that name is taken; its -wal and -shm companions follow so the
// kept copy can still be opened. Returns the new name; throws std::filesystem::filesystem_error.
std::filesystem::path setAsideDamaged(const std::filesystem::path& file, std::time_t when);

} // namespace sky
