#pragma once

#include "tools/make_sounds/mix_bus.hpp"

namespace sky {

// What a finished sound is levelled to, so sounds of one kind play at one loudness.
struct LevelTarget {
    double decibels = 0.0;
    // Cues are judged by their loudest moment, music by its whole length.
    bool byLoudestMoment = false;
};

// Takes out any DC offset, then levels the bus to the target moved by `gainDecibels`, never
// past a peak ceiling a little under full scale.
void masterBus(MixBus& bus, int sampleRate, LevelTarget target, double gainDecibels);

} // namespace sky
