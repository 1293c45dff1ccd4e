/*
 * Turns a cue's source block into layers and output settings, then renders them to one finished
 * sound. parse() builds a patch for each layer, applies the cue-wide settings and refuses a cue
 * without layers. render() plays the layers into one bus, adds the echo, masters the mix and trims
 * its tail.
 */
#include "tools/make_sounds/cue.hpp"

#include "tools/make_sounds/echo.hpp"
#include "tools/make_sounds/mastering.hpp"
#include "tools/make_sounds/mix_bus.hpp"
#include "tools/make_sounds/source_error.hpp"
#include "tools/make_sounds/voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sky {
namespace {

constexpr int kCueRate = 44100;
// Cues stay under a second so they never pile up behind the action that made them.
constexpr double kLongestSeconds = 0.95;
constexpr LevelTarget kCueLevel{-15.0, true};
// Below this, relative to the peak, what is left of a tail is cut off.
constexpr double kTailLevel = 0.001;
constexpr double kFadeSeconds = 0.01;

// Cuts the quiet end off and fades what remains. The threshold is relative to the peak, so the cut
// does not depend on overall loudness; 0.001 of the peak is 60 dB below it.
void trimTail(std::vector<float>& samples, int sampleRate) {
    float peak = 0.0f;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    const auto audible = std::find_if(samples.rbegin(), samples.rend(), [&](float sample) {
        return std::abs(sample) > peak * kTailLevel;
    });
    // The reverse search stops at the last audible sample, and its distance from rend() is the
    // length to keep: if that sample has index 2, three remain. Pure silence has no sample above
    // 0, so it shrinks to nothing.
    samples.resize(static_cast<std::size_t>(samples.rend() - audible));
    const std::size_t fade =
        std::min(samples.size(), static_cast<std::size_t>(kFadeSeconds * sampleRate));
    // Counts back from the end, so the last sample becomes exactly 0 and the gain rises towards
    // the start of the fade. At 44100 Hz the fade is 441 samples, or the whole sound if that is
    // shorter.
    for (std::size_t i = 0; i < fade; ++i) {
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
}

} // namespace

Cue::Cue(std::string name, SourcePlace place)
    : name_(std::move(name)), place_(std::move(place)), output_(name_, kCueRate) {}

Cue Cue::parse(const SourceBlock& block, const PatchBook& patches) {
    const Statement& header = block.header;
    Cue cue(header.name(), header.place);
    std::vector<Setting> settings = Setting::parseAll(header, 2);
    for (const Statement& line : block.body) {
        // Lines that are not layers add to the header's settings, which are applied after the
        // loop. They can therefore stand before or after the layers.
        if (line.words.front() != "layer") {
            const std::vector<Setting> more = Setting::parseAll(line, 0);
            settings.insert(settings.end(), more.begin(), more.end());
            continue;
        }
        Layer layer{line.place, 0.0, {}};
        std::vector<Setting> voiceSettings;
        for (const Setting& setting : Setting::parseAll(line, 1)) {
            // "start" belongs to the layer, so it is kept out of the settings that make the patch.
            if (setting.key() == "start") {
                layer.start = setting.number(0.0, kLongestSeconds);
            } else {
                voiceSettings.push_back(setting);
            }
        }
        layer.patch = patches.make(voiceSettings, line.place);
        cue.layers_.push_back(std::move(layer));
    }
    for (const Setting& setting : settings) {
        if (setting.key() == "wet") {
            cue.wet_ = setting.number(0.0, 1.0);
        } else if (!cue.output_.apply(setting)) {
            setting.fail("unknown cue setting '" + setting.key() + "'");
        } else if (setting.key() == "delay") {
            // The setting has already been applied; this read drops its result and is there for
            // the bounds it passes.
            setting.number(0.0, kLongestSeconds);
        }
    }
    if (cue.layers_.empty()) {
        throw SourceError(header.place, "cue '" + cue.name_ + "' has no layer");
    }
    return cue;
}

RenderedSound Cue::render() const {
    const int rate = output_.sampleRate();
    // The bus is given its full length up front, the longest a cue may last at this sample rate.
    MixBus bus(static_cast<std::size_t>(kLongestSeconds * rate), false);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const Patch& patch = layers_[i].patch;
        Voice voice(patch, {patch.note, patch.arp, patch.holdSeconds(patch.attack + patch.decay)},
                    rate, output_.voiceSeed(i));
        // A layer's start is turned into a sample index: 0.5 s at 44100 Hz is sample 22050. When
        // play() returns false, the error points at that layer's own line.
        if (!bus.play(voice, static_cast<std::size_t>(std::lround(layers_[i].start * rate)))) {
            char message[96];
            std::snprintf(message, sizeof message,
                          "this layer still sounds after %g s, the most a cue may last",
                          kLongestSeconds);
            throw SourceError(layers_[i].place, message);
        }
    }
    if (output_.delay > 0.0) {
        // The echo works on a copy, so the dry mix stays intact and `wet_` sets only how much of
        // the processed copy is added.
        MixBus echoes = bus;
        Echo(static_cast<std::size_t>(std::lround(output_.delay * rate)), output_.feedback,
             output_.tone, rate)
            .apply(echoes);
        bus.mixIn(echoes, static_cast<float>(wet_));
    }
    masterBus(bus, rate, kCueLevel, output_.gain);
    // Trimming comes last, so the echo's tail is part of what gets measured and faded.
    trimTail(bus.samples(), rate);
    return {name_, std::move(bus.samples()), rate, false, ""};
}

} // namespace sky
