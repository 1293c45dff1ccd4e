#pragma once

#include "platform/clip_id.hpp"
#include "platform/mix_log.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sky {

class AudioMixer;

// The game's sound: sources that play one clip at a time and report whether they still play.
// A simulated device keeps "playing" in game time so headless runs and replays repeat exactly;
// a real device that finds no sound card keeps the same game-time bookkeeping, unheard.
class AudioDevice {
public:
    // Real: 44.1 kHz stereo through SDL_mixer; with no device, one line on stderr and silence.
    static std::unique_ptr<AudioDevice> open(bool simulated);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // WAV or Ogg Vorbis, cached by path; 0 when the file is missing or cannot be decoded.
    ClipId loadClip(const std::string& assetRelativePath);
    // 0 for an empty clip or a rate that is not positive.
    ClipId createClip(std::vector<std::int16_t> monoSamples, int sampleRate);
    float clipSeconds(ClipId clip) const; // 0 for an unknown clip

    int createSource(); // reuses released handles first
    void releaseSource(int source);
    // Cuts off what the source was playing; an unknown clip leaves it silent.
    void play(int source, ClipId clip, float volume = 1.0f, bool loop = false);
    void stop(int source);
    bool isPlaying(int source) const;
    void setSourceVolume(int source, float volume); // 0..1

    // Master mute: sources keep playing (and finishing) unheard.
    void setMuted(bool muted);
    bool muted() const { return muted_; }

    // Every source stops where it is, music included, and goes on from there when let go;
    // paused sources keep playing, and time does not move them on.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Game time for the simulated and the silent device; a device that is heard ignores it.
    void advance(float seconds);
    bool simulated() const { return simulated_; }
    bool audible() const { return mixer_ != nullptr; }
    // Clips the mixer holds decoded: each is decoded at its first play, none at loading.
    int decodedClips() const;

    // From now on, the simulated device logs what its sources do and keeps the clips' bytes, so
    // the run's mix can be measured afterwards. Call it before any clip is loaded.
    void keepMixLog();
    const MixLog* mixLog() const { return mixLog_ ? &*mixLog_ : nullptr; }
    // A clip's file bytes while the log is kept; empty otherwise.
    const std::vector<unsigned char>& clipBytes(ClipId clip) const;

private:
    struct Clip {
        std::int64_t nanoseconds = 0;
        int chunk = -1; // the mixer's copy, made at the clip's first play
        // The file's bytes until then: decoding every sound before the first frame would hold
        // up the start.
        std::vector<unsigned char> encoded;
    };
    struct Source {
        bool inUse = false;
        bool playing = false;
        bool loop = false;
        std::int64_t remainingNanoseconds = 0;
    };

    AudioDevice(bool simulated, std::unique_ptr<AudioMixer> mixer);
    ClipId addClip(double seconds, std::vector<unsigned char> encoded);
    bool keepsBytes() const { return mixer_ || mixLog_; }
    void log(MixEvent::Kind kind, int source, ClipId clip = {}, float volume = 1.0f,
             bool loop = false);
    const Clip* findClip(ClipId clip) const;
    Clip* findClip(ClipId clip);
    Source* findSource(int source);
    const Source* findSource(int source) const;

    bool simulated_;
    bool muted_ = false;
    bool paused_ = false;
    std::unique_ptr<AudioMixer> mixer_; // null when nothing is heard
    std::vector<Clip> clips_;           // ClipId value - 1
    std::unordered_map<std::string, ClipId> loaded_;
    std::vector<Source> sources_; // a source's handle is its mixer channel
    std::optional<MixLog> mixLog_;
};

} // namespace sky
