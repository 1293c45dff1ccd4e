/*
 * Expands one 64-bit seed into four state words and turns each step of that state into whole
 * numbers, fractions or points. Every public draw goes through next(), so the order and number of
 * calls decide what later calls return.
 */
#include "platform/random.hpp"

namespace sky {
namespace {

std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

// The local seed advances with each word, so the four words differ and the state is never all
// zeros, which next() could not leave.
void Random::setSeed(std::uint64_t seed) {
    for (auto& word : state_) {
        word = splitMix(seed);
    }
}

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, since INT_MIN to INT_MAX spans more than an int holds.
    const auto span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = next();
    // For a span of 10, the top 5 draws are redrawn.
    while (draw >= limit) {
        draw = next();
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    constexpr int kMantissaBits = 24;
    // 24 bits fit a float exactly.
    const auto draw = static_cast<std::uint32_t>(next() >> (64 - kMantissaBits));
    return static_cast<float>(draw) / static_cast<float>((1u << kMantissaBits) - 1);
}

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        // Braces fix the order: x is drawn before y.
        const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) {
            return p;
        }
    }
}

} // namespace sky
