/*
 * Undoes the mix headroom and turns down peaks in place, and measures a buffer's loudest sample in
 * decibels. process works frame by frame, and gain_ carries over between calls, so a release can
 * span several buffers. The two peakDbfs overloads share decibels and keep no state.
 */
#include "platform/master_bus.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sky {
namespace {

constexpr float kFullScale = 32768.0f;
constexpr float kMakeUp = 1.0f / MasterBus::kHeadroom;
constexpr double kDecibelsPerDecade = 20.0;

double decibels(double level) {
    return level > 0.0 ? kDecibelsPerDecade * std::log10(level)
                       : -std::numeric_limits<double>::infinity();
}

} // namespace

// Values below 1 count as 1: zero channels would stall the frame loop, and a zero rate would
// divide by zero.
MasterBus::MasterBus(int channels, int sampleRate)
    : channels_(std::max(channels, 1)),
      releasePerFrame_(1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1)))) {}

void MasterBus::process(std::span<std::int16_t> samples) {
    const auto channels = static_cast<std::size_t>(channels_);
    for (std::size_t frame = 0; frame + channels <= samples.size(); frame += channels) {
        // One gain for every channel of a frame keeps the stereo picture where it was.
        float loudest = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) {
            loudest = std::max(loudest, std::abs(static_cast<float>(samples[frame + c])));
        }
        const float level = loudest * kMakeUp / kFullScale;
        // A loudest sample of 16384 gives level 1.0, so wanted is 0.891 and that sample leaves as
        // 29196.
        const float wanted = level > kCeiling ? kCeiling / level : 1.0f;
        // Falls at once but climbs one step a frame, and stays at or below wanted, so the rounded
        // result fits 16 bits.
        gain_ = wanted < gain_ ? wanted : std::min(wanted, gain_ + releasePerFrame_);
        for (std::size_t c = 0; c < channels; ++c) {
            const float out = static_cast<float>(samples[frame + c]) * kMakeUp * gain_;
            samples[frame + c] = static_cast<std::int16_t>(std::lround(out));
        }
    }
}

double peakDbfs(std::span<const std::int16_t> samples) {
    int loudest = 0;
    for (const std::int16_t s : samples) {
        // Widened to int first, as the magnitude of -32768 does not fit 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return decibels(loudest / static_cast<double>(kFullScale));
}

double peakDbfs(std::span<const float> samples) {
    float loudest = 0.0f;
    for (const float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    return decibels(loudest);
}

} // namespace sky
