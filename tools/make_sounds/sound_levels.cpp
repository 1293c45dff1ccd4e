/*
 * Measures a sound's peak, its overall RMS and the RMS of its loudest short window in a single
 * pass, and converts between amplitudes and decibels.
 */
#include "tools/make_sounds/sound_levels.hpp"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr double kWindowSeconds = 0.05;
// Stops toDecibels from taking the logarithm of zero; silence reads as -180 decibels.
constexpr double kQuietest = 1e-9;
constexpr double kDecibelsPerDecade = 20.0;

} // namespace

SoundLevels SoundLevels::measure(const std::vector<float>& samples, int sampleRate) {
    SoundLevels levels;
    if (samples.empty()) {
        return levels;
    }
    // At 22050 samples a second the window is 1102 samples. At least 1 avoids dividing by zero,
    // and a sound shorter than the window is measured whole. The early return for empty input
    // keeps the upper bound from falling below 1.
    const std::size_t window = std::clamp<std::size_t>(
        static_cast<std::size_t>(kWindowSeconds * sampleRate), 1, samples.size());
    double total = 0.0;
    double windowTotal = 0.0;
    double loudestTotal = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double square = double(samples[i]) * samples[i];
        levels.peak = std::max(levels.peak, std::abs(samples[i]));
        total += square;
        windowTotal += square;
        // Dropping the sample that leaves the window keeps a running sum, so the cost does not
        // grow with the window's length.
        if (i >= window) {
            windowTotal -= double(samples[i - window]) * samples[i - window];
        }
        loudestTotal = std::max(loudestTotal, windowTotal);
    }
    levels.rms = static_cast<float>(std::sqrt(total / samples.size()));
    levels.loudest = static_cast<float>(std::sqrt(std::max(loudestTotal, 0.0) / window));
    return levels;
}

double toDecibels(double amplitude) {
    return kDecibelsPerDecade * std::log10(std::max(amplitude, kQuietest));
}

double fromDecibels(double decibels) {
    return std::pow(10.0, decibels / kDecibelsPerDecade);
}

} // namespace sky
