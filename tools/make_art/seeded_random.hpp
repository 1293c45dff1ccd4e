#pragma once

#include <cstdint>

namespace sky {

// Numbers that depend only on the seed written in the source, the same on every machine and
// compiler, so generated art never changes unless its source does.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : state_(seed) {}

    static std::uint32_t hash(std::uint32_t seed, std::uint32_t value);
    // Spreads 32 random bits over [0, 1).
    static double toUnit(std::uint32_t bits);

    std::uint32_t next();
    // In [0, 1).
    double unit();
    // A whole number from low to high, both included.
    int range(int low, int high);

private:
    std::uint32_t state_;
};

} // namespace sky
