// The replay reader, given any bytes as a replay: it reads them or refuses them with a
// ReplayError, and what it reads, written out and read back, is the same replay.
#include "platform/replay.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const sky::Replay replay = sky::Replay::parse(text);
        if (!(sky::Replay::parse(replay.serialise()) == replay)) {
            __builtin_trap();
        }
        replay.inputsAt(0);
        replay.inputsAt(replay.lastFrame());
    } catch (const sky::ReplayError&) {
    }
    return 0;
}
