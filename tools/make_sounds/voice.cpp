/*
 * Synthesizes one note sample by sample from a patch. For each sample the envelope sets the
 * loudness, the pitch offsets bend the note's frequency, an oscillator or noise register makes the
 * raw wave, and the filters shape it. These steps share the frame counter as their clock and carry
 * phases, filter memory and envelope level over to the next sample, so samples can only be
 * produced in order.
 */
#include "tools/make_sounds/voice.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sky {
namespace {

// Every timed change is written as the time it takes to get within 1/1000 (-60 dB) of its end.
const double kSettleLog = std::log(1000.0);
// A voice ends once its envelope falls this far (-60 dB); what is left could not be heard.
constexpr double kSilence = 0.001;
constexpr double kSemitonesPerOctave = 12.0;
constexpr double kVibratoFadeSeconds = 0.15;
// Oscillators stop short of Nyquist; noise may be clocked a few times per sample.
constexpr double kHighestTone = 0.45;
constexpr double kFastestNoise = 4.0;
constexpr double kLowestHertz = 1.0;
constexpr int kFilterRetuneFrames = 16;
constexpr std::uint32_t kNoiseMask = 0x7FFF;
constexpr int kNoiseTopBit = 14;
constexpr int kMetalTap = 6;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Exponential approach from one value to another: settle(12, 0, 0.1, 0.1) has 1/1000 of the way
// left and gives 0.012. With no duration the value stays at `from`.
double settle(double from, double to, double seconds, double time) {
    return seconds > 0.0 ? to + (from - to) * std::exp(-time * kSettleLog / seconds) : from;
}

// The per-sample multiplier that shrinks a value to 1/1000 after `seconds`; over 0.1 s at 44100 Hz
// it is applied 4410 times.
double factorOver(double seconds, double rate) {
    return std::exp(-kSettleLog / (seconds * rate));
}

// Softens the step of a square or saw so high notes do not fold back as harsh aliases.
double polyBlep(double phase, double increment) {
    // Just after the step the correction runs from -1 to 0, just before it from 0 to 1. Added to a
    // wave jumping from -1 to 1, it makes both sides meet at 0.
    if (phase < increment) {
        const double t = phase / increment;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - increment) {
        const double t = (phase - 1.0) / increment;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

// Members are initialised in declaration order, so the hold length can read the moved note and the
// rate. The noise register starts between 1 and 0x7FFF, because an all-zero register would only
// ever feed back zeros. The main filter is bypassed for a fixed cutoff at or above 0.45 of the
// sample rate, unless it is a band filter.
Voice::Voice(const Patch& patch, Note note, int sampleRate, std::uint32_t seed)
    : patch_(patch), note_(std::move(note)), rate_(sampleRate),
      holdFrames_(std::lround(note_.holdSeconds * rate_)),
      attackStep_(1.0 / (patch.attack * rate_)), decayFactor_(factorOver(patch.decay, rate_)),
      releaseFactor_(factorOver(patch.release, rate_)), noiseRegister_(seed % kNoiseMask + 1),
      filtered_(patch.filter == FilterMode::Band || patch.cutoffTime > 0.0 ||
                patch.cutoff < kHighestTone * sampleRate),
      filterDamping_(2.0 - 2.0 * patch.resonance),
      highpassFactor_(patch.highpass > 0.0 ? 1.0 / (1.0 + kTwoPi * patch.highpass / sampleRate)
                                           : 0.0) {}

float Voice::next() {
    const double time = frame_ / rate_;
    const double level = envelope();
    const double frequency = note_.frequency * std::exp2(semitones(time) / kSemitonesPerOctave);
    double sample = oscillate(frequency / rate_, time);
    sample = filter(sample, time);
    // Advances last, since the envelope and the filter retuning above read the same frame number.
    ++frame_;
    return static_cast<float>(sample * level * patch_.volume);
}

double Voice::envelope() {
    // Release can cut in during attack or decay and falls from the level reached so far. A voice
    // already done must not be revived by it.
    if (frame_ >= holdFrames_ && stage_ != Stage::Release && stage_ != Stage::Done) {
        stage_ = Stage::Release;
    }
    switch (stage_) {
    case Stage::Attack:
        level_ = std::min(1.0, level_ + attackStep_);
        if (level_ >= 1.0) {
            stage_ = Stage::Decay;
        }
        break;
    case Stage::Decay:
        level_ = patch_.sustain + (level_ - patch_.sustain) * decayFactor_;
        // Only a patch that decays to nothing ends here; one with a sustain level waits for the
        // hold to run out.
        if (patch_.sustain == 0.0 && level_ < kSilence) {
            stage_ = Stage::Done;
        }
        break;
    case Stage::Release:
        level_ *= releaseFactor_;
        if (level_ < kSilence) {
            stage_ = Stage::Done;
        }
        break;
    case Stage::Done:
        level_ = 0.0;
        break;
    }
    return level_;
}

double Voice::semitones(double time) const {
    double offset = 0.0;
    if (patch_.bend != 0.0) {
        offset += settle(patch_.bend, 0.0, patch_.bendTime, time);
    }
    if (patch_.glide != 0.0) {
        offset += patch_.glide * std::min(1.0, time / patch_.glideTime);
    }
    if (patch_.vibrato > 0.0 && time > patch_.vibratoDelay) {
        const double since = time - patch_.vibratoDelay;
        offset += patch_.vibrato * std::min(1.0, since / kVibratoFadeSeconds) *
                  std::sin(kTwoPi * patch_.vibratoRate * since);
    }
    if (!note_.arp.empty()) {
        // With steps {0, 4, 7} at rate 20, time 0.17 gives step 3, which wraps to the first entry.
        const auto step = static_cast<std::size_t>(time * patch_.arpRate);
        offset += note_.arp[step % note_.arp.size()];
    }
    return offset;
}

double Voice::oscillate(double increment, double time) {
    if (patch_.wave == Wave::Noise || patch_.wave == Wave::Metal) {
        return stepNoise(std::clamp(increment, kLowestHertz / rate_, kFastestNoise));
    }
    increment = std::clamp(increment, kLowestHertz / rate_, kHighestTone);
    double value = 0.0;
    switch (patch_.wave) {
    case Wave::Square: {
        const double duty =
            std::clamp(patch_.duty + patch_.pwm * std::sin(kTwoPi * patch_.pwmRate * time),
                       Patch::kNarrowestDuty, Patch::kWidestDuty);
        const double offset = 2.0 * duty - 1.0;
        // The pulse jumps up where the phase wraps and down at `duty`, so the second correction is
        // subtracted and its phase shifted to put that edge at 0.
        value = (phase_ < duty ? 1.0 : -1.0) + polyBlep(phase_, increment) -
                polyBlep(std::fmod(phase_ + 1.0 - duty, 1.0), increment);
        // Taking out the pulse's mean keeps narrow duties from pushing the mix off centre.
        value = (value - offset) / (1.0 + std::abs(offset));
        break;
    }
    case Wave::Triangle:
        value = 4.0 * std::abs(phase_ - 0.5) - 1.0;
        break;
    case Wave::Saw:
        value = 2.0 * phase_ - 1.0 - polyBlep(phase_, increment);
        break;
    case Wave::Sine:
        value = std::sin(kTwoPi * phase_);
        break;
    case Wave::Fm: {
        const double depth = settle(patch_.index, patch_.indexEnd, patch_.indexTime, time);
        value = std::sin(kTwoPi * phase_ + depth * std::sin(kTwoPi * modulatorPhase_));
        // The modulator keeps its own phase, running `ratio` times as fast as the carrier.
        modulatorPhase_ = std::fmod(modulatorPhase_ + increment * patch_.ratio, 1.0);
        break;
    }
    case Wave::Noise:
    case Wave::Metal:
        break;
    }
    phase_ += increment;
    phase_ -= std::floor(phase_);
    return value;
}

// A 15-bit shift register as in old sound chips; the short tap repeats soon and rings metallic.
double Voice::stepNoise(double increment) {
    const int tap = patch_.wave == Wave::Metal ? kMetalTap : 1;
    noiseClock_ += increment;
    // Shifts once per whole clock tick: a slow clock holds the last value over several samples, a
    // fast one shifts up to four times or so in one.
    while (noiseClock_ >= 1.0) {
        noiseClock_ -= 1.0;
        const std::uint32_t feedback = (noiseRegister_ ^ (noiseRegister_ >> tap)) & 1U;
        noiseRegister_ = ((noiseRegister_ >> 1) | (feedback << kNoiseTopBit)) & kNoiseMask;
        noiseValue_ = (noiseRegister_ & 1U) != 0 ? 1.0 : -1.0;
    }
    return noiseValue_;
}

double Voice::filter(double input, double time) {
    double output = input;
    if (filtered_) {
        // Retuning needs a tangent, so it runs once in 16 frames. Frame 0 is among them, which
        // sets the gains before their first use.
        if (frame_ % kFilterRetuneFrames == 0) {
            tuneFilter(settle(patch_.cutoff, patch_.cutoffEnd, patch_.cutoffTime, time));
        }
        // Topology-preserving state-variable filter: stays stable while its cutoff moves.
        const double v3 = input - filterState2_;
        const double v1 = filterGain1_ * filterState1_ + filterGain2_ * v3;
        const double v2 = filterState2_ + filterGain2_ * filterState1_ + filterGain3_ * v3;
        filterState1_ = 2.0 * v1 - filterState1_;
        filterState2_ = 2.0 * v2 - filterState2_;
        // Scaling by the damping keeps the band output at unit gain at its centre, whatever the
        // resonance.
        output = patch_.filter == FilterMode::Band ? v1 * filterDamping_ : v2;
    }
    if (highpassFactor_ > 0.0) {
        // Passes on changes while a constant input dies away, as each sample shrinks the previous
        // output by the factor.
        highpassOutput_ = highpassFactor_ * (highpassOutput_ + output - highpassInput_);
        highpassInput_ = output;
        output = highpassOutput_;
    }
    return output;
}

void Voice::tuneFilter(double cutoff) {
    // The cap keeps the tangent clear of its pole at half the sample rate.
    const double g = std::tan(std::numbers::pi * std::min(cutoff, kHighestTone * rate_) / rate_);
    filterGain1_ = 1.0 / (1.0 + g * (g + filterDamping_));
    filterGain2_ = g * filterGain1_;
    filterGain3_ = g * filterGain2_;
}

} // namespace sky
