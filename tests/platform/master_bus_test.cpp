/*
 * Checks the two steps that turn a log of sounds into what is heard. mixSources lays clips on a
 * timeline from play, stop and volume events, and throughMasterBus turns float samples into 16-bit
 * ones held under a ceiling. The bus tests build mixes from sine tones and compare input with
 * output sample by sample. The mixing tests use hand-written logs at a rate where a millisecond is
 * one frame, and the last test has the simulated device write a log of its own.
 */
#include "platform/audio_device.hpp"
#include "platform/game_time.hpp"
#include "platform/master_bus.hpp"
#include "platform/mix_render.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kRate = 44100;
constexpr int kStereo = 2;
constexpr double kToneHz = 440.0;
// One step of a 16-bit sample on the scale where full level is 1, the closest match to expect
// after rounding.
constexpr double kLsb = 1.0 / 32768.0;
// As a level this is about 0.891 of full scale.
constexpr double kCeilingDb = -1.0;
constexpr float kFullScale = 32768.0f;

// Amplitude, not power, hence the 20: -20 dB gives 0.1 and 0 dB gives 1.
double dbToLevel(double db) {
    return std::pow(10.0, db / 20.0);
}

// A stereo sine at this level (dB of full scale) for this long, from `at` seconds on.
void addTone(std::vector<float>& mix, double db, double from, double seconds) {
    // The range is not checked against the mix, so start and length together must fit into it.
    const auto first = static_cast<std::size_t>(from * kRate);
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    const double level = dbToLevel(db);
    for (std::size_t f = 0; f < frames; ++f) {
        const auto s = static_cast<float>(
            level * std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(f) / kRate));
        for (std::size_t c = 0; c < kStereo; ++c) {
            // Adds to what is there, so tones may overlap and the sum may pass 1. Each sine starts
            // at phase zero, and the start times used in the table below are whole cycles of 440
            // Hz (0.05 s is 22), so overlapping tones peak together.
            mix[(first + f) * kStereo + c] += s;
        }
    }
}

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate) * kStereo, 0.0f);
}

// The largest difference between a mix and its output, scaled back by 32768. `from` counts single
// samples and not stereo frames, and the output must be at least as long as the input.
double largestChange(const std::vector<float>& in, const std::vector<std::int16_t>& out,
                     std::size_t from = 0) {
    double most = 0.0;
    for (std::size_t i = from; i < in.size(); ++i) {
        most = std::max(most, std::abs(in[i] - out[i] / static_cast<double>(kFullScale)));
    }
    return most;
}

struct Tone {
    double db;
    double from;
    double seconds;
};

TEST(MasterBusTest, KeepsQuietSoundAsItIsAndLoudPileUpsUnderTheCeiling) {
    const struct {
        std::string name;
        std::vector<Tone> tones;
        // Two tones at -12 dB peak at 2 * 0.251 = 0.502 and pass untouched. Two at -1 dB reach
        // 1.78 and four reach 3.57, so those must be turned down.
        bool unchanged; // as heard, within a sample step, or else only held under the ceiling
    } cases[] = {
        {"silence stays silent", {}, true},
        {"a quiet cue", {{-20.0, 0.0, 0.5}}, true},
        {"a cue at its loudest, just under the ceiling", {{-1.5, 0.0, 0.5}}, true},
        {"two quiet cues together", {{-12.0, 0.0, 0.5}, {-12.0, 0.1, 0.3}}, true},
        {"one cue at full scale", {{0.0, 0.0, 0.5}}, false},
        {"two loud cues landing together", {{-1.0, 0.0, 0.5}, {-1.0, 0.0, 0.5}}, false},
        {"four cues piling up past the sum's headroom",
         {{-1.0, 0.0, 0.5}, {-1.0, 0.05, 0.4}, {-1.0, 0.1, 0.3}, {-1.0, 0.15, 0.2}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> mix = silence(0.6);
        for (const Tone& t : c.tones) {
            addTone(mix, t.db, t.from, t.seconds);
        }
        const std::vector<std::int16_t> heard = throughMasterBus(mix, kRate, kStereo);
        EXPECT_LE(peakDbfs(heard), kCeilingDb + 0.01);
        if (c.unchanged) {
            EXPECT_LE(largestChange(mix, heard), kLsb);
        } else {
            // Staying under the ceiling is not enough, as silence would do that too: the peak must
            // also come within half a decibel of it.
            EXPECT_GT(peakDbfs(heard), kCeilingDb - 0.5) << "turned down more than it needed";
        }
    }
}

TEST(MasterBusTest, ComesBackToFullGainWithinTheReleaseAfterABurst) {
    constexpr double kBurst = 0.1;
    // Two release times after the burst: the first for the gain to recover, the second to compare
    // samples once it has.
    std::vector<float> mix = silence(kBurst + 2.0 * MasterBus::kReleaseSeconds);
    // 3 dB is a level of 1.41, so the gain must fall to about 0.891 / 1.41 = 0.63 during the
    // burst.
    addTone(mix, 3.0, 0.0, kBurst);
    addTone(mix, -20.0, kBurst, 2.0 * MasterBus::kReleaseSeconds);
    const std::vector<std::int16_t> heard = throughMasterBus(mix, kRate, kStereo);
    const auto settled =
        static_cast<std::size_t>((kBurst + MasterBus::kReleaseSeconds) * kRate) * kStereo;
    EXPECT_LE(largestChange(mix, heard, settled), kLsb);
    // Right after the burst the quiet tone is still held down.
    const auto justAfter = static_cast<std::size_t>((kBurst + 0.01) * kRate) * kStereo;
    // Ten steps are about 0.0003, or 0.3 percent of the quiet tone's level of 0.1, so even a gain
    // only slightly below full shows up.
    EXPECT_GT(largestChange(mix, heard, justAfter), 10.0 * kLsb);
}

// Clips of one channel at 1000 frames a second, so a millisecond is a frame.
constexpr int kSlowRate = 1000;
// Event times are in nanoseconds; this is one millisecond of them.
constexpr std::int64_t kMs = 1'000'000;
// Divided by 32768 these are 0.25, 0.5 and 0.75, and the other clip is 0.5 twice. Floats hold
// these values exactly, so results can be compared without a tolerance.
const std::vector<std::int16_t> kRamp{8192, 16384, 24576};
const std::vector<std::int16_t> kStep{16384, 16384};

// Clip 1 is the ramp and any other id the step. The spans point into the constants above.
std::span<const std::int16_t> clipOf(ClipId clip) {
    return clip.value == 1 ? std::span<const std::int16_t>(kRamp)
                           : std::span<const std::int16_t>(kStep);
}

MixEvent play(std::int64_t ms, int source, std::uint32_t clip, float volume = 1.0f,
              bool loop = false) {
    return {ms * kMs, source, MixEvent::Kind::Play, ClipId{clip}, volume, loop};
}

// Only time and source matter for a stop; the other fields are filled in to complete the event.
MixEvent stop(std::int64_t ms, int source) {
    return {ms * kMs, source, MixEvent::Kind::Stop, {}, 1.0f, false};
}

MixEvent volume(std::int64_t ms, int source, float v) {
    return {ms * kMs, source, MixEvent::Kind::Volume, {}, v, false};
}

TEST(MixSourcesTest, AddsWhatEachSourcePlayedWhereItPlayedIt) {
    // Played at 1 ms and half volume, the ramp leaves frame 0 silent and then gives 0.125, 0.25
    // and 0.375. With two sources, frame 2 holds 0.75 + 0.5 = 1.25: the mix is not clipped at 1,
    // as that is left to the bus.
    const struct {
        std::string name;
        std::vector<MixEvent> events;
        std::int64_t endMs;
        std::vector<float> expected;
    } cases[] = {
        {"a clip from its start, at its volume",
         {play(1, 0, 1, 0.5f)},
         5,
         {0.0f, 0.125f, 0.25f, 0.375f, 0.0f}},
        {"two sources add up", {play(0, 0, 1), play(1, 1, 2)}, 4, {0.25f, 1.0f, 1.25f, 0.0f}},
        {"a new play on a source cuts off the old one",
         {play(0, 0, 1), play(1, 0, 2)},
         4,
         {0.25f, 0.5f, 0.5f, 0.0f}},
        {"a stop ends it", {play(0, 0, 1), stop(2, 0)}, 4, {0.25f, 0.5f, 0.0f, 0.0f}},
        {"a loop starts over", {play(0, 0, 1, 1.0f, true)}, 5, {0.25f, 0.5f, 0.75f, 0.25f, 0.5f}},
        {"a volume change holds from its moment",
         {play(0, 0, 1), volume(1, 0, 0.0f)},
         3,
         {0.25f, 0.0f, 0.0f}},
        {"the log's end cuts the mix", {play(0, 0, 1)}, 2, {0.25f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MixLog log{c.events, c.endMs * kMs};
        EXPECT_EQ(mixSources(log, clipOf, kSlowRate, 1), c.expected);
    }
}

TEST(MixSourcesTest, TheSimulatedDeviceLogsOnTheSoundsOwnClock) {
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    audio->keepMixLog();
    // One second of sound, far longer than the few frames run here, so the clip cannot end before
    // the stop.
    const ClipId clip = audio->createClip(std::vector<std::int16_t>(44100, 1000), 44100);
    const int source = audio->createSource();
    for (int frame = 0; frame < 3; ++frame) {
        audio->advance(GameTime::kFixedDeltaTime);
    }
    audio->play(source, clip, 0.5f);
    // Paused, the sound's clock stands still: the stop lands where the play did.
    audio->setPaused(true);
    audio->advance(GameTime::kFixedDeltaTime);
    audio->setPaused(false);
    audio->stop(source);
    ASSERT_NE(audio->mixLog(), nullptr);
    const std::vector<MixEvent>& events = audio->mixLog()->events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, MixEvent::Kind::Play);
    EXPECT_EQ(events[0].clip, clip);
    EXPECT_EQ(events[0].volume, 0.5f);
    EXPECT_EQ(events[1].kind, MixEvent::Kind::Stop);
    // Had the paused step counted, the stop would lie 1/60 s, about 16.7 ms, after the play.
    EXPECT_EQ(events[0].nanoseconds, events[1].nanoseconds);
    // Three steps of 1/60 s put the play at 50 ms. The tolerance of 1000 ns leaves room for
    // rounding of the step.
    EXPECT_NEAR(static_cast<double>(events[0].nanoseconds), 3e9 / 60.0, 1e3);
    EXPECT_FALSE(audio->clipBytes(clip).empty());
}

} // namespace
} // namespace sky
