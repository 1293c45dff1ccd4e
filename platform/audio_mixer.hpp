#pragma once

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace sky {

// The one open SDL_mixer device, a channel per sound source. Only the sound code includes this.
// Nothing here runs on the audio thread, so no SDL_mixer callback is installed.
class AudioMixer {
public:
    // Nothing (and one line on stderr) when no device opens or another mixer holds it.
    static std::unique_ptr<AudioMixer> open();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int loadChunk(const std::vector<unsigned char>& encoded); // -1 when it cannot be decoded
    void ensureChannels(int count);
    void play(int channel, int chunk, float volume, bool loop);
    void halt(int channel);
    bool playing(int channel) const;
    void setVolume(int channel, float volume);
    void setMuted(bool muted);
    // Holds every channel where it is; a clip started meanwhile waits too.
    void setPaused(bool paused);

private:
    AudioMixer() = default;

    std::vector<Mix_Chunk*> chunks_;
    bool paused_ = false;
};

} // namespace sky
