#include "support/test_paths.hpp"

#include <cstdlib>

namespace {

// Every test runs without a display or a sound card and reads the assets the build made, however
// the test binary is started (CTest, by hand, or under a debugger).
const bool kEnvironmentReady = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SKYVALE_ASSETS", sky::test::assetDir(), 0);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    return true;
}();

} // namespace
