#include "platform/audio_mixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sky {
namespace {

// About 23 ms at 44.1 kHz: short enough for hits to land on their frame, long enough for phones.
constexpr int kChunkFrames = 1024;
constexpr int kLoopForever = -1;
constexpr int kPlayOnce = 0;
constexpr int kAllChannels = -1;
constexpr int kQueryChannelCount = -1;

// SDL_mixer's channels are process-wide: two mixers would play over each other's sources.
bool mixerOpen = false;

// Every channel leaves the master bus its headroom, which the bus makes up again.
int mixerVolume(float volume) {
    return static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * MasterBus::kHeadroom * MIX_MAX_VOLUME));
}

// MIX_DEFAULT_FORMAT: native-endian signed 16-bit.
void runMasterBus(void* bus, Uint8* stream, int bytes) {
    static_cast<MasterBus*>(bus)->process(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 2});
}

} // namespace

std::unique_ptr<AudioMixer> AudioMixer::open() {
    if (mixerOpen) {
        std::fprintf(stderr, "audio: the sound device is already in use; going on silently\n");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "audio: no sound device (%s); going on silently\n", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkFrames) != 0) {
        std::fprintf(stderr, "audio: cannot open the sound device (%s); going on silently\n",
                     Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer marks a paused channel with the time of the pause, and a mark of 0 reads as not
    // paused: a pause within SDL's first millisecond would not hold.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    // Ogg support loads on first use otherwise, in the middle of a level.
    Mix_Init(MIX_INIT_OGG);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    mixerOpen = true;
    // Mix_OpenAudio converts to what was asked for: 16-bit samples at this rate and width.
    auto mixer = std::unique_ptr<AudioMixer>(new AudioMixer());
    Mix_SetPostMix(runMasterBus, &mixer->bus_);
    return mixer;
}

AudioMixer::AudioMixer() : bus_(kOutputChannels, kSampleRate) {}

AudioMixer::~AudioMixer() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(kAllChannels);
    for (Mix_Chunk* chunk : chunks_) {
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

int AudioMixer::loadChunk(const std::vector<unsigned char>& encoded) {
    SDL_RWops* source = SDL_RWFromConstMem(encoded.data(), static_cast<int>(encoded.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        return -1;
    }
    chunks_.push_back(chunk);
    return static_cast<int>(chunks_.size()) - 1;
}

std::span<const std::int16_t> AudioMixer::samples(int chunk) const {
    const Mix_Chunk* c = chunks_[static_cast<std::size_t>(chunk)];
    return {reinterpret_cast<const std::int16_t*>(c->abuf), c->alen / sizeof(std::int16_t)};
}

void AudioMixer::ensureChannels(int count) {
    if (count > Mix_AllocateChannels(kQueryChannelCount)) {
        Mix_AllocateChannels(count);
    }
}

void AudioMixer::play(int channel, int chunk, float volume, bool loop) {
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, chunks_[static_cast<std::size_t>(chunk)],
                    loop ? kLoopForever : kPlayOnce);
    // Starting a channel lets it go even while the rest are held.
    if (paused_) {
        Mix_Pause(channel);
    }
}

void AudioMixer::halt(int channel) {
    Mix_HaltChannel(channel);
}

bool AudioMixer::playing(int channel) const {
    return Mix_Playing(channel) != 0;
}

void AudioMixer::setVolume(int channel, float volume) {
    Mix_Volume(channel, mixerVolume(volume));
}

void AudioMixer::setMuted(bool muted) {
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void AudioMixer::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        Mix_Pause(kAllChannels);
    } else {
        Mix_Resume(kAllChannels);
    }
}

} // namespace sky
