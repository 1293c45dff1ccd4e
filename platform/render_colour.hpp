#pragma once

#include "platform/math.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sky {

// A 0..1 colour channel as the 0..255 byte SDL's colour and alpha modulation take.
inline std::uint8_t colourByte(float channel) {
    constexpr float kByteMax = 255.0f;
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * kByteMax));
}

} // namespace sky
