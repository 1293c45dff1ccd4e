#pragma once

#include "platform/math.hpp"

#include <cstdint>

namespace sky {

// The one generator the game draws from. Its own arithmetic (not <random>'s distributions,
// which differ between standard libraries) so a seed replays the same run everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { setSeed(seed); }

    void setSeed(std::uint64_t seed);
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    float value(); // [0, 1]
    Vec2 insideUnitCircle();

private:
    std::uint64_t next();

    std::uint64_t state_[4] = {};
};

} // namespace sky
