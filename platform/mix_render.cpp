/*
 * Turns a log of sound events into samples. mixSources walks the events in order with one voice
 * per source, adding a voice's sound up to the moment of an event before the event changes it.
 * throughMasterBus then halves that sum, squeezes it into 16 bits and runs it through a MasterBus.
 */
#include "platform/mix_render.hpp"

#include "platform/master_bus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr float kFullScale = 32768.0f;
constexpr float kLowest = std::numeric_limits<std::int16_t>::min();
constexpr float kHighest = std::numeric_limits<std::int16_t>::max();

// What one source is playing; its index in the voices vector is the source number.
struct Voice {
    bool on = false;
    ClipId clip;
    std::int64_t start = 0; // output frame of the clip's first sample
    // Frames before this are already in the mix, so the next call goes on from here and adds
    // nothing twice.
    std::int64_t mixedTo = 0;
    float volume = 1.0f;
    bool loop = false;
};

// Rounds to the nearest frame: half a second at 44100 Hz is frame 22050.
std::int64_t frameAt(std::int64_t nanoseconds, int sampleRate) {
    return std::llround(static_cast<double>(nanoseconds) * sampleRate / kNanosecondsPerSecond);
}

} // namespace

std::vector<float> mixSources(const MixLog& log, const ClipSamples& clips, int sampleRate,
                              int channels) {
    const auto width = static_cast<std::size_t>(channels);
    const std::int64_t end = frameAt(log.endNanoseconds, sampleRate);
    std::vector<float> mix(static_cast<std::size_t>(end) * width, 0.0f);
    std::vector<Voice> voices;
    // Adds what the voice plays up to the frame, and no further.
    auto mixUpTo = [&](Voice& v, std::int64_t until) {
        if (!v.on) {
            return;
        }
        const std::span<const std::int16_t> samples = clips(v.clip);
        const auto frames = static_cast<std::int64_t>(samples.size() / width);
        for (std::int64_t f = v.mixedTo; f < until; ++f) {
            std::int64_t at = f - v.start;
            // Past the end a loop wraps and a single play ends. With 100 frames started at 50,
            // output frame 270 is 220 into the clip and wraps to 20. An empty clip ends even when
            // looping, as the remainder by zero is undefined.
            if (at >= frames) {
                if (!v.loop || frames == 0) {
                    v.on = false;
                    break;
                }
                at %= frames;
            }
            for (std::size_t c = 0; c < width; ++c) {
                mix[static_cast<std::size_t>(f) * width + c] +=
                    samples[static_cast<std::size_t>(at) * width + c] / kFullScale * v.volume;
            }
        }
        v.mixedTo = until;
    };
    for (const MixEvent& e : log.events) {
        const auto index = static_cast<std::size_t>(std::max(e.source, 0));
        if (index >= voices.size()) {
            voices.resize(index + 1);
        }
        // Taken after the resize, which may move the voices.
        Voice& v = voices[index];
        // Held to the end of the log, as the buffer has no room beyond it.
        const std::int64_t now = std::min(frameAt(e.nanoseconds, sampleRate), end);
        // Comes before the switch, so the old clip and volume apply up to this frame and the new
        // ones from it on.
        mixUpTo(v, now);
        switch (e.kind) {
        case MixEvent::Kind::Play:
            v = {true, e.clip, now, now, e.volume, e.loop};
            break;
        case MixEvent::Kind::Stop:
            v.on = false;
            break;
        case MixEvent::Kind::Volume:
            v.volume = e.volume;
            break;
        }
    }
    // Voices still on have sound left between their last event and the end.
    for (Voice& v : voices) {
        mixUpTo(v, end);
    }
    return mix;
}

std::vector<std::int16_t> throughMasterBus(std::span<const float> summed, int sampleRate,
                                           int channels) {
    std::vector<std::int16_t> heard(summed.size());
    std::transform(summed.begin(), summed.end(), heard.begin(), [](float s) {
        // A sum of 2.0 becomes 32768 after headroom and is held at 32767; unclamped, the cast
        // would not fit.
        return static_cast<std::int16_t>(
            std::clamp(std::round(s * MasterBus::kHeadroom * kFullScale), kLowest, kHighest));
    });
    MasterBus bus(channels, sampleRate);
    bus.process(heard);
    return heard;
}

} // namespace sky
