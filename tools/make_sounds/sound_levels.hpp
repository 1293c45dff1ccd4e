#pragma once

#include <vector>

namespace sky {

// Peak and loudness of a finished sound, as amplitudes where 1 is full scale.
struct SoundLevels {
    float peak = 0.0f;
    float rms = 0.0f;
    // The RMS of the loudest short stretch: how loud a brief cue strikes the ear.
    float loudest = 0.0f;

    static SoundLevels measure(const std::vector<float>& samples, int sampleRate);
};

double toDecibels(double amplitude);
double fromDecibels(double decibels);

} // namespace sky
