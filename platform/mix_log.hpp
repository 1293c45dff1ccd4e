#pragma once

#include "platform/clip_id.hpp"

#include <cstdint>
#include <vector>

namespace sky {

// What the sound sources did, on the sound's own clock (which stands still while the sound is
// paused): enough to mix a headless run afterwards and measure it.
struct MixEvent {
    enum class Kind { Play, Stop, Volume };

    std::int64_t nanoseconds = 0;
    int source = 0;
    Kind kind = Kind::Play;
    ClipId clip;         // Play
    float volume = 1.0f; // Play and Volume
    bool loop = false;   // Play
};

struct MixLog {
    std::vector<MixEvent> events; // in the order they happened
    std::int64_t endNanoseconds = 0;
};

} // namespace sky
