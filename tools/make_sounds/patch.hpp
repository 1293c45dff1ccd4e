#pragma once

#include "tools/make_sounds/setting.hpp"

#include <vector>

namespace sky {

enum class Wave { Square, Triangle, Saw, Sine, Fm, Noise, Metal };
enum class FilterMode { Low, Band };

// How one voice sounds: oscillator, envelope, pitch movement and filter. Times are in seconds.
struct Patch {
    // Narrower pulses thin out to a click; the limits hold while pulse-width modulation moves.
    static constexpr double kNarrowestDuty = 0.05;
    static constexpr double kWidestDuty = 0.95;

    Wave wave = Wave::Square;
    double duty = 0.5;
    double pwm = 0.0;
    double pwmRate = 0.0;
    double ratio = 1.0;
    double index = 1.0;
    double indexEnd = 0.0;
    double indexTime = 0.0;

    double attack = 0.002;
    double decay = 0.2;
    double sustain = 1.0;
    double release = 0.05;
    double gate = 1.0;
    double length = 0.0;
    double volume = 1.0;

    double note = 261.6256;
    double bend = 0.0;
    double bendTime = 0.05;
    double glide = 0.0;
    double glideTime = 0.1;
    double vibrato = 0.0;
    double vibratoRate = 5.0;
    double vibratoDelay = 0.0;
    std::vector<int> arp;
    bool arpChord = false;
    double arpRate = 20.0;

    FilterMode filter = FilterMode::Low;
    double cutoff = 20000.0;
    double cutoffEnd = 20.0;
    double cutoffTime = 0.0;
    double resonance = 0.0;
    double highpass = 0.0;

    // Sets the field a setting names; false when the key is no patch setting.
    bool apply(const Setting& setting);

    // How long a note is held before its release, given the time until the next note; a cue's
    // layer passes the attack and decay, so a struck sound needs no length of its own.
    double holdSeconds(double spanSeconds) const;
};

} // namespace sky
