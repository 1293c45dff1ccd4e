/*
 * Hands out clips and sources as small numbers that index two tables, and plays one on the other.
 * With a mixer, a clip's bytes wait for its first play, are decoded then, and the mixer decides
 * when a sound has ended. Without one, each play sets a countdown that advance() runs down in game
 * time. An optional log, kept only without a mixer, stamps plays, stops and volume changes with
 * that same clock.
 */
#include "platform/audio_device.hpp"

#include "platform/asset_files.hpp"
#include "platform/audio_clip_file.hpp"
#include "platform/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace sky {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
// A frame time rounded to a float can fall a hair short of a clip's end; a microsecond is far
// below a frame and far above that rounding.
constexpr std::int64_t kEndToleranceNanoseconds = 1000;

std::int64_t toNanoseconds(double seconds) {
    return std::llround(seconds * kNanosecondsPerSecond);
}

} // namespace

// The constructor is private, so std::make_unique cannot reach it. A null mixer is a normal result
// and selects the game-time bookkeeping.
std::unique_ptr<AudioDevice> AudioDevice::open(bool simulated) {
    return std::unique_ptr<AudioDevice>(
        new AudioDevice(simulated, simulated ? nullptr : AudioMixer::open()));
}

AudioDevice::AudioDevice(bool simulated, std::unique_ptr<AudioMixer> mixer)
    : simulated_(simulated), mixer_(std::move(mixer)) {}

// Defined here because the header only declares AudioMixer, and unique_ptr needs the whole type to
// delete it.
AudioDevice::~AudioDevice() = default;

ClipId AudioDevice::loadClip(const std::string& assetRelativePath) {
    if (const auto cached = loaded_.find(assetRelativePath); cached != loaded_.end()) {
        return cached->second;
    }
    const std::vector<unsigned char> encoded = readAsset(assetRelativePath);
    const std::optional<double> seconds = clipFileSeconds(encoded);
    const ClipId clip = seconds ? addClip(*seconds, encoded) : ClipId{};
    if (clip == ClipId{}) {
        std::fprintf(stderr, "audio: cannot load %s\n", assetRelativePath.c_str());
    }
    // Failures are cached too: a path that gave 0 gives 0 again without another read or message.
    loaded_.emplace(assetRelativePath, clip);
    return clip;
}

ClipId AudioDevice::createClip(std::vector<std::int16_t> monoSamples, int sampleRate) {
    if (monoSamples.empty() || sampleRate <= 0) {
        return {};
    }
    // 22050 samples at 44100 a second give 0.5 s.
    const double seconds = static_cast<double>(monoSamples.size()) / sampleRate;
    return addClip(seconds, keepsBytes() ? encodeWav(monoSamples, sampleRate)
                                         : std::vector<unsigned char>{});
}

ClipId AudioDevice::addClip(double seconds, std::vector<unsigned char> encoded) {
    Clip clip;
    clip.nanoseconds = toNanoseconds(seconds);
    if (keepsBytes()) {
        clip.encoded = std::move(encoded);
    }
    clips_.push_back(std::move(clip));
    // The size after the push is the id, so the first clip is 1 and 0 stays free for none. Clips
    // are never removed, which keeps ids valid.
    return ClipId{static_cast<std::uint32_t>(clips_.size())};
}

int AudioDevice::decodedClips() const {
    return static_cast<int>(
        std::count_if(clips_.begin(), clips_.end(), [](const Clip& c) { return c.chunk >= 0; }));
}

void AudioDevice::keepMixLog() {
    // A device with a mixer keeps no log. Calling this again starts an empty one.
    if (!mixer_) {
        mixLog_.emplace();
    }
}

const std::vector<unsigned char>& AudioDevice::clipBytes(ClipId clip) const {
    static const std::vector<unsigned char> kNone;
    const Clip* found = findClip(clip);
    return found && mixLog_ ? found->encoded : kNone;
}

void AudioDevice::log(MixEvent::Kind kind, int source, ClipId clip, float volume, bool loop) {
    if (mixLog_) {
        mixLog_->events.push_back({mixLog_->endNanoseconds, source, kind, clip, volume, loop});
    }
}

float AudioDevice::clipSeconds(ClipId clip) const {
    const Clip* found = findClip(clip);
    return found ? static_cast<float>(found->nanoseconds / kNanosecondsPerSecond) : 0.0f;
}

int AudioDevice::createSource() {
    auto free = std::find_if(sources_.begin(), sources_.end(),
                             [](const Source& source) { return !source.inUse; });
    // A new slot needs a channel of the same number; a reused one already has it.
    if (free == sources_.end()) {
        free = sources_.emplace(sources_.end());
        if (mixer_) {
            mixer_->ensureChannels(static_cast<int>(sources_.size()));
        }
    }
    *free = Source{.inUse = true};
    return static_cast<int>(free - sources_.begin());
}

void AudioDevice::releaseSource(int source) {
    if (Source* found = findSource(source)) {
        // Stop first: once inUse is false, findSource() no longer finds the source and its sound
        // would run on.
        stop(source);
        found->inUse = false;
    }
}

void AudioDevice::play(int source, ClipId clip, float volume, bool loop) {
    Source* found = findSource(source);
    if (!found) {
        return;
    }
    // Stopping before the clip lookup is what lets an unknown clip silence the source. In the log,
    // a restart shows as Stop then Play at the same time.
    stop(source);
    Clip* played = findClip(clip);
    if (!played) {
        return;
    }
    if (mixer_ && played->chunk < 0 && !played->encoded.empty()) {
        played->chunk = mixer_->loadChunk(played->encoded);
        if (played->chunk < 0) {
            std::fprintf(stderr, "audio: cannot decode clip %u\n", clip.value);
        }
        // Dropped whether or not decoding worked: the mixer has its own chunk, and a failed clip
        // is not tried again.
        played->encoded = {};
    }
    // Set even when decoding failed, but isPlaying() then asks the halted channel and says no.
    found->playing = true;
    found->loop = loop;
    found->remainingNanoseconds = played->nanoseconds;
    log(MixEvent::Kind::Play, source, clip, volume, loop);
    if (mixer_ && played->chunk >= 0) {
        mixer_->play(source, played->chunk, volume, loop);
    }
}

void AudioDevice::stop(int source) {
    if (Source* found = findSource(source)) {
        if (found->playing) {
            log(MixEvent::Kind::Stop, source);
        }
        found->playing = false;
        if (mixer_) {
            mixer_->halt(source);
        }
    }
}

bool AudioDevice::isPlaying(int source) const {
    const Source* found = findSource(source);
    if (!found || !found->playing) {
        return false;
    }
    // advance() does nothing when there is a mixer, so the flag stays set after a clip runs out
    // and only the channel knows.
    return mixer_ ? mixer_->playing(source) : true;
}

void AudioDevice::setSourceVolume(int source, float volume) {
    if (!findSource(source)) {
        return;
    }
    log(MixEvent::Kind::Volume, source, {}, volume);
    if (mixer_) {
        mixer_->setVolume(source, volume);
    }
}

void AudioDevice::setMuted(bool muted) {
    muted_ = muted;
    if (mixer_) {
        mixer_->setMuted(muted);
    }
}

void AudioDevice::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (mixer_) {
        mixer_->setPaused(paused);
    }
}

void AudioDevice::advance(float seconds) {
    if (mixer_ || paused_ || seconds <= 0.0f) {
        return;
    }
    const std::int64_t step = toNanoseconds(seconds);
    if (mixLog_) {
        // The log's clock runs on even while no source plays, so silent gaps keep their length.
        mixLog_->endNanoseconds += step;
    }
    for (Source& source : sources_) {
        if (!source.playing || source.loop) {
            continue;
        }
        source.remainingNanoseconds -= step;
        // A 0.7 s clip advanced by 0.7f loses 699999988 ns; the 12 left over count as finished.
        // This natural end is not logged as a Stop.
        if (source.remainingNanoseconds <= kEndToleranceNanoseconds) {
            source.playing = false;
        }
    }
}

const AudioDevice::Clip* AudioDevice::findClip(ClipId clip) const {
    if (clip.value == 0 || clip.value > clips_.size()) {
        return nullptr;
    }
    return &clips_[clip.value - 1];
}

AudioDevice::Clip* AudioDevice::findClip(ClipId clip) {
    return const_cast<Clip*>(std::as_const(*this).findClip(clip));
}

AudioDevice::Source* AudioDevice::findSource(int source) {
    return const_cast<Source*>(std::as_const(*this).findSource(source));
}

const AudioDevice::Source* AudioDevice::findSource(int source) const {
    if (source < 0 || static_cast<std::size_t>(source) >= sources_.size() ||
        !sources_[static_cast<std::size_t>(source)].inUse) {
        return nullptr;
    }
    return &sources_[static_cast<std::size_t>(source)];
}

} // namespace sky
