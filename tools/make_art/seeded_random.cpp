/*
 * Produces a repeatable stream of numbers by stepping a 32-bit state and scrambling each step with
 * mix; unit and range are both built on next, so each call that draws moves the stream on by one.
 */
#include "tools/make_art/seeded_random.hpp"

namespace sky {
namespace {

// The mixing steps of a well-known 32-bit integer hash (low bias, full avalanche).
constexpr std::uint32_t kMixA = 0x7feb352dU;
constexpr std::uint32_t kMixB = 0x846ca68bU;
constexpr std::uint32_t kGolden = 0x9e3779b9U;
constexpr int kShiftA = 16;
constexpr int kShiftB = 15;
constexpr double kTwoTo32 = 4294967296.0;

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> kShiftA;
    x *= kMixA;
    x ^= x >> kShiftB;
    x *= kMixB;
    x ^= x >> kShiftA;
    return x;
}

} // namespace

std::uint32_t SeededRandom::hash(std::uint32_t seed, std::uint32_t value) {
    return mix(mix(seed) ^ (value * kGolden));
}

std::uint32_t SeededRandom::next() {
    state_ += kGolden;
    return mix(state_);
}

double SeededRandom::toUnit(std::uint32_t bits) {
    return static_cast<double>(bits) / kTwoTo32;
}

double SeededRandom::unit() {
    return toUnit(next());
}

// An empty or single-value range returns low without drawing, so the stream does not advance.
int SeededRandom::range(int low, int high) {
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<std::uint32_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

} // namespace sky
