/*
 * Reduces a sound to its mean power per octave, then finds the octave where two such spectra
 * differ most. Half-overlapping windows slide over the samples, each goes through a Fourier
 * transform, and the power of its bins is added to the band their frequency falls in. The
 * comparison works in decibels and leaves out bands far below the loudest one.
 */
#include "tools/make_sounds/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace sky {
namespace {

constexpr std::size_t kWindow = 1024;
constexpr std::size_t kHop = kWindow / 2;
// The lowest band ends here; each band above is an octave wide.
constexpr double kLowestBandTop = 125.0;
// Power is compared, so a level in dB is ten times its logarithm.
constexpr double kPowerDecibels = 10.0;
// Keeps the logarithm finite for an empty band, which then reads as -200 dB.
constexpr double kSilence = 1e-20;

using Complex = std::complex<double>;

// An iterative radix-2 transform, in place; the window is a power of two.
void transform(std::vector<Complex>& values) {
    const std::size_t n = values.size();
    // Puts the values in bit-reversed order, j counting in reverse alongside i: for n = 8, index 1
    // trades places with 4. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    // Each pass joins neighbouring transforms of half the length, which relies on the order made
    // above.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const Complex turn = std::polar(1.0, -2.0 * std::numbers::pi / double(length));
        for (std::size_t start = 0; start < n; start += length) {
            Complex w = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex even = values[start + k];
                const Complex odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

// A frequency on a boundary belongs to the band above it: 125 Hz gives 1, 300 Hz gives 2.
std::size_t bandOf(double frequency) {
    std::size_t band = 0;
    for (double top = kLowestBandTop; frequency >= top; top *= 2.0) {
        ++band;
    }
    return band;
}

} // namespace

OctaveSpectrum OctaveSpectrum::measure(const std::vector<float>& samples, int sampleRate) {
    OctaveSpectrum spectrum;
    spectrum.bands.assign(bandOf(sampleRate / 2.0) + 1, 0.0);
    std::vector<Complex> frame(kWindow);
    std::size_t frames = 0;
    // A sound shorter than one window is measured as one window padded with silence.
    for (std::size_t start = 0; start == 0 || start + kWindow <= samples.size(); start += kHop) {
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(kWindow));
            const std::size_t at = start + i;
            frame[i] = at < samples.size() ? hann * samples[at] : 0.0;
        }
        transform(frame);
        // Bin 0, the constant offset, is left out; stopping below half the sample rate keeps
        // bandOf within the bands allotted above.
        for (std::size_t bin = 1; bin < kWindow / 2; ++bin) {
            spectrum.bands[bandOf(double(bin) * sampleRate / double(kWindow))] +=
                std::norm(frame[bin]);
        }
        ++frames;
    }
    for (double& band : spectrum.bands) {
        band /= double(frames);
    }
    return spectrum;
}

BandDifference largestBandDifference(const OctaveSpectrum& a, const OctaveSpectrum& b,
                                     double floorDecibels) {
    const auto decibels = [](double power) {
        return kPowerDecibels * std::log10(std::max(power, kSilence));
    };
    double loudest = decibels(kSilence);
    for (const OctaveSpectrum* spectrum : {&a, &b}) {
        for (double band : spectrum->bands) {
            loudest = std::max(loudest, decibels(band));
        }
    }
    BandDifference largest;
    for (std::size_t i = 0; i < std::min(a.bands.size(), b.bands.size()); ++i) {
        const double left = decibels(a.bands[i]);
        const double right = decibels(b.bands[i]);
        // One loud side is enough, so a band that vanished from the other spectrum still counts.
        if (std::max(left, right) >= loudest - floorDecibels &&
            std::abs(left - right) > largest.decibels) {
            // Band 3 starts at 125 * 2^2 = 500 Hz.
            largest = {std::abs(left - right), i == 0 ? 0.0 : kLowestBandTop * std::exp2(i - 1)};
        }
    }
    return largest;
}

} // namespace sky
