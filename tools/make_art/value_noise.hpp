#pragma once

#include <cstdint>

namespace sky {

// Smooth noise along one axis that repeats exactly once per period, so a ridge drawn with it
// joins up where a background layer wraps. Octaves add finer detail at half the height each.
class ValueNoise {
public:
    ValueNoise(std::uint32_t seed, int cells, int octaves);

    // `t` in [0, 1) runs across one period; the result is in [0, 1].
    double at(double t) const;

private:
    double octave(int index, double t) const;

    std::uint32_t seed_;
    int cells_;
    int octaves_;
};

} // namespace sky
