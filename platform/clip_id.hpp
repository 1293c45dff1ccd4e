#pragma once

#include <cstdint>

namespace sky {

// A sound clip the audio device holds.
struct ClipId {
    std::uint32_t value = 0; // 0 = none

    bool operator==(const ClipId&) const = default;
};

} // namespace sky
