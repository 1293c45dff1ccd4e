#pragma once

#include "tools/make_sounds/patch.hpp"

#include <cstdint>
#include <vector>

namespace sky {

// One sounding note of a patch, from its attack to the end of its release, a sample at a time.
class Voice {
public:
    struct Note {
        double frequency = 0.0;
        // Semitone steps cycled through at the patch's arp rate; empty plays the note plainly.
        std::vector<int> arp;
        double holdSeconds = 0.0;
    };

    // The seed picks the noise sequence, so the same sources always give the same sound.
    Voice(const Patch& patch, Note note, int sampleRate, std::uint32_t seed);

    bool finished() const { return stage_ == Stage::Done; }
    float next();

private:
    enum class Stage { Attack, Decay, Release, Done };

    double envelope();
    double semitones(double time) const;
    double oscillate(double increment, double time);
    double stepNoise(double increment);
    double filter(double input, double time);
    void tuneFilter(double cutoff);

    Patch patch_;
    Note note_;
    double rate_;
    long frame_ = 0;
    long holdFrames_;

    Stage stage_ = Stage::Attack;
    double level_ = 0.0;
    double attackStep_;
    double decayFactor_;
    double releaseFactor_;

    double phase_ = 0.0;
    double modulatorPhase_ = 0.0;
    double noiseClock_ = 0.0;
    std::uint32_t noiseRegister_;
    double noiseValue_ = 1.0;

    bool filtered_;
    double filterDamping_;
    double filterGain1_ = 1.0;
    double filterGain2_ = 0.0;
    double filterGain3_ = 0.0;
    double filterState1_ = 0.0;
    double filterState2_ = 0.0;
    double highpassFactor_;
    double highpassInput_ = 0.0;
    double highpassOutput_ = 0.0;
};

} // namespace sky
