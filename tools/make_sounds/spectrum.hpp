#pragma once

#include <vector>

namespace sky {

// How a sound's energy spreads over the octaves: what the ear compares when two encodings of one
// sound are set side by side.
struct OctaveSpectrum {
    // Mean power per octave band, from the lowest band up to half the sample rate.
    std::vector<double> bands;

    static OctaveSpectrum measure(const std::vector<float>& samples, int sampleRate);
};

struct BandDifference {
    double decibels = 0.0;
    double lowestHertz = 0.0; // where the band with it starts
};

// The largest difference between two spectra over the bands that carry the sound: those within
// `floorDecibels` of the louder spectrum's loudest band. Quieter bands are masked anyway.
BandDifference largestBandDifference(const OctaveSpectrum& a, const OctaveSpectrum& b,
                                     double floorDecibels);

} // namespace sky
