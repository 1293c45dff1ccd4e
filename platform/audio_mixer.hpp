#pragma once

#include "platform/master_bus.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct Mix_Chunk;

namespace sky {

// The one open SDL_mixer device, a channel per sound source. Only the sound code includes this.
// The one callback on the audio thread is the master bus, which calls no SDL_mixer function.
class AudioMixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kOutputChannels = 2;

    // Nothing (and one line on stderr) when no device opens or another mixer holds it.
    static std::unique_ptr<AudioMixer> open();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int loadChunk(const std::vector<unsigned char>& encoded); // -1 when it cannot be decoded
    // A loaded chunk as the device plays it: interleaved 16-bit samples at the output's rate.
    std::span<const std::int16_t> samples(int chunk) const;
    void ensureChannels(int count);
    void play(int channel, int chunk, float volume, bool loop);
    void halt(int channel);
    bool playing(int channel) const;
    void setVolume(int channel, float volume);
    void setMuted(bool muted);
    // Holds every channel where it is; a clip started meanwhile waits too.
    void setPaused(bool paused);

private:
    AudioMixer();

    std::vector<Mix_Chunk*> chunks_;
    bool paused_ = false;
    MasterBus bus_;
};

} // namespace sky
