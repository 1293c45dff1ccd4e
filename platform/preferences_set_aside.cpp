/*
 * Moves a store's main file, then its two companions, to one shared dated name. That name is
 * tested together with the companion names it would need and counted up until all are free, and
 * only then does the first rename happen. A rename that fails throws and leaves the earlier ones
 * done.
 */
#include "platform/preferences_set_aside.hpp"

#include <array>
#include <string>

namespace sky {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 2> kCompanionSuffixes{"-wal", "-shm"};
constexpr const char* kStampFormat = "%Y%m%d-%H%M%S";
// Counts the terminating zero: 15 characters and 1, which strftime needs room for.
constexpr std::size_t kStampCapacity = sizeof("YYYYMMDD-HHMMSS");
// The bare dated name counts as the first copy, so the next one is -2.
constexpr int kFirstCounter = 2;

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path named = file;
    named += suffix;
    return named;
}

// A link counts even when its target is gone; a query that fails reads as absent.
bool present(const fs::path& file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// A leftover companion of an earlier kept copy would be mistaken for this copy's own.
bool nameTaken(const fs::path& candidate) {
    if (present(candidate)) {
        return true;
    }
    for (const char* suffix : kCompanionSuffixes) {
        if (present(withSuffix(candidate, suffix))) {
            return true;
        }
    }
    return false;
}

} // namespace

fs::path setAsideDamaged(const fs::path& file, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    std::array<char, kStampCapacity> stamp{};
    std::strftime(stamp.data(), stamp.size(), kStampFormat, &local);

    const std::string base = file.string() + ".damaged-" + stamp.data();
    fs::path target = base;
    // With the bare name and -2 both taken, the loop stops at -3.
    for (int counter = kFirstCounter; nameTaken(target); ++counter) {
        target = base + "-" + std::to_string(counter);
    }
    fs::rename(file, target);
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = withSuffix(file, suffix);
        if (present(companion)) {
            fs::rename(companion, withSuffix(target, suffix));
        }
    }
    return target;
}

} // namespace sky
