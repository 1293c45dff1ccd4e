/*
 * Ties a component to one device source: awake() takes it, onDestroy() gives it back, and without
 * one no call reaches the device.
 */
#include "platform/audio_source.hpp"

#include "platform/world.hpp"

namespace sky {

void AudioSource::awake() {
    if (AudioDevice* audio = world().audio()) {
        source_ = audio->createSource();
    }
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::onDestroy() {
    if (AudioDevice* audio = world().audio(); audio && source_ != kNoSource) {
        audio->releaseSource(source_);
    }
    source_ = kNoSource;
}

void AudioSource::Play() {
    Play(clip);
}

void AudioSource::Play(ClipId other) {
    // Kept even without a source, so a later Play() uses this clip.
    clip = other;
    if (AudioDevice* audio = world().audio(); audio && source_ != kNoSource) {
        // Volume and loop are read here; changing the fields later does not reach a clip already
        // playing.
        audio->play(source_, clip, volume, loop);
    }
}

void AudioSource::Stop() {
    if (AudioDevice* audio = world().audio(); audio && source_ != kNoSource) {
        audio->stop(source_);
    }
}

bool AudioSource::isPlaying() const {
    const AudioDevice* audio = world().audio();
    return audio && source_ != kNoSource && audio->isPlaying(source_);
}

} // namespace sky
