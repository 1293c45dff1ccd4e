// The store's open and check, given any bytes as prefs.sqlite in a folder of its own: a file it
// cannot trust is set aside, and either way the store it opens keeps what is committed to it.
#include "fuzz_files.hpp"
#include "platform/preferences.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

constexpr const char* kProbeKey = "Fuzz probe";
constexpr int kProbeValue = 7;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = sky::fuzz::scratchFolder() / "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sky::fuzz::writeFile(folder / "prefs.sqlite", data, size);
    {
        sky::Preferences prefs(folder);
        for (const sky::Preferences::Entry& entry : prefs.entries()) {
            prefs.GetInt(entry.key);
            prefs.GetFloat(entry.key);
        }
        prefs.SetInt(kProbeKey, kProbeValue);
        prefs.commit();
    }
    const sky::Preferences reopened(folder);
    if (reopened.GetInt(kProbeKey) != kProbeValue) {
        __builtin_trap();
    }
    return 0;
}
