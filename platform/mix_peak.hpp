#pragma once

#include <optional>

namespace sky {

class AudioDevice;

// The loudest moment of a run's sound, in dB of full scale: the sources summed as they were
// before the master bus (above 0 the speakers got clipped sound), and as heard through it.
struct MixPeaks {
    double summed = 0.0;
    double heard = 0.0;
};

// Mixes what a simulated device kept in its log (AudioDevice::keepMixLog), decoding the clips
// as the sound device would, on SDL's silent driver. Nothing without a log or a decoder.
std::optional<MixPeaks> measureMix(const AudioDevice& device);

} // namespace sky
