/*
 * Levels a finished bus in place: a high-pass first removes any constant offset, then the result
 * is measured and scaled by one gain. Measuring has to follow the filter, which changes both level
 * and peak.
 */
#include "tools/make_sounds/mastering.hpp"

#include "tools/make_sounds/sound_levels.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sky {
namespace {

constexpr double kCeilingDecibels = -1.0;
constexpr double kDcCornerHertz = 25.0;

void removeDc(MixBus& bus, int sampleRate) {
    const double pole = 1.0 - 2.0 * std::numbers::pi * kDcCornerHertz / sampleRate;
    double lastInput = 0.0;
    double lastOutput = 0.0;
    bus.process([&](float input) {
        lastOutput = input - lastInput + pole * lastOutput;
        lastInput = input;
        return static_cast<float>(lastOutput);
    });
}

} // namespace

void masterBus(MixBus& bus, int sampleRate, LevelTarget target, double gainDecibels) {
    removeDc(bus, sampleRate);
    const SoundLevels levels = SoundLevels::measure(bus.samples(), sampleRate);
    const double measured = target.byLoudestMoment ? levels.loudest : levels.rms;
    // Silence has no level to scale from, and dividing by it would fail.
    if (measured <= 0.0) {
        return;
    }
    // The smaller gain wins: a sound peaking at -3 dB that needs +6 dB gets only +2 dB.
    const double gain = std::min(fromDecibels(target.decibels + gainDecibels) / measured,
                                 fromDecibels(kCeilingDecibels) / levels.peak);
    for (float& sample : bus.samples()) {
        sample = static_cast<float>(sample * gain);
    }
}

} // namespace sky
