/*
 * Builds repeating noise from hashed values at evenly spaced points, eased between neighbours and
 * summed over octaves. Nothing is stored but the settings, so the same seed, cell count, octave
 * count and position give the same result.
 */
#include "tools/make_art/value_noise.hpp"

#include "tools/make_art/seeded_random.hpp"

#include <cmath>

namespace sky {
namespace {

// Each octave has twice the cells and half the weight of the one before.
constexpr double kOctaveWeight = 0.5;

// Eases 0 to 1 with zero slope at both ends, so neighbouring cells meet without a corner.
double smooth(double f) {
    return f * f * (3.0 - 2.0 * f);
}

} // namespace

ValueNoise::ValueNoise(std::uint32_t seed, int cells, int octaves)
    : seed_(seed), cells_(cells < 1 ? 1 : cells), octaves_(octaves < 1 ? 1 : octaves) {}

double ValueNoise::octave(int index, double t) const {
    const int cells = cells_ << index;
    const double position = (t - std::floor(t)) * cells;
    const int left = static_cast<int>(std::floor(position));
    // The last cell blends back to point 0, which closes the period. With 8 cells, t = 0.95 gives
    // position 7.6, so left is 7, right is 0 and the eased fraction is 0.648.
    const int right = (left + 1) % cells;
    // Mixing in the octave index gives each octave its own set of values.
    const std::uint32_t seed = SeededRandom::hash(seed_, static_cast<std::uint32_t>(index));
    const double a =
        SeededRandom::toUnit(SeededRandom::hash(seed, static_cast<std::uint32_t>(left)));
    const double b =
        SeededRandom::toUnit(SeededRandom::hash(seed, static_cast<std::uint32_t>(right)));
    return a + (b - a) * smooth(position - left);
}

double ValueNoise::at(double t) const {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves_; ++i) {
        sum += octave(i, t) * weight;
        total += weight;
        weight *= kOctaveWeight;
    }
    // Dividing by the summed weights keeps the range the same for any octave count; three octaves
    // weigh 1 + 0.5 + 0.25 = 1.75.
    return sum / total;
}

} // namespace sky
