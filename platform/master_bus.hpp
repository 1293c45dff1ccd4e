#pragma once

#include <cstdint>
#include <span>

namespace sky {

// The last stage of the mix, between the sum of every channel and the speakers. The channels are
// mixed with headroom (their volumes times kHeadroom), so that cues landing together do not
// overflow the 16-bit sum; here the headroom is made up again and a peak limiter keeps the
// result under the ceiling: a quiet cue comes out as it went in, a loud pile-up is turned down
// at once and let back up over the release time, and nothing clips. Plain maths over a buffer,
// so it is tested without a sound card; SDL_mixer runs it on its audio thread.
class MasterBus {
public:
    static constexpr float kHeadroom = 0.5f;        // -6 dB on every channel
    static constexpr float kCeiling = 0.891f;       // -1 dB of full scale
    static constexpr float kReleaseSeconds = 0.15f; // back to full gain after a peak

    MasterBus(int channels, int sampleRate);

    // Interleaved samples of the summed channels, changed in place.
    void process(std::span<std::int16_t> samples);
    float gain() const { return gain_; }

private:
    int channels_;
    float releasePerFrame_;
    float gain_ = 1.0f;
};

// The loudest sample in dB of full scale; -inf for silence.
double peakDbfs(std::span<const std::int16_t> samples);
double peakDbfs(std::span<const float> samples);

} // namespace sky
