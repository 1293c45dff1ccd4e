/*
 * Replays a device's mix log and measures its peak twice, before and after the master bus. Clips
 * are decoded on demand through a lookup handed to mixSources, whose float sum goes on to
 * throughMasterBus. That sum is not limited to full scale, so the first figure can exceed 0 dB
 * while the second cannot.
 */
#include "platform/mix_peak.hpp"

#include "platform/audio_device.hpp"
#include "platform/audio_mixer.hpp"
#include "platform/master_bus.hpp"
#include "platform/mix_render.hpp"

#include <SDL.h>
#include <unordered_map>

namespace sky {

std::optional<MixPeaks> measureMix(const AudioDevice& device) {
    const MixLog* log = device.mixLog();
    if (!log) {
        return std::nullopt;
    }
    // Only the decoder is wanted: nothing may reach the speakers.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const std::unique_ptr<AudioMixer> decoder = AudioMixer::open();
    if (!decoder) {
        return std::nullopt;
    }
    // Chunk index by clip id, failures included, so a clip is loaded once however often it plays.
    std::unordered_map<std::uint32_t, int> chunks;
    const ClipSamples clips = [&](ClipId clip) -> std::span<const std::int16_t> {
        auto found = chunks.find(clip.value);
        if (found == chunks.end()) {
            found = chunks.emplace(clip.value, decoder->loadChunk(device.clipBytes(clip))).first;
        }
        // A negative index becomes an empty span, which mixSources plays as silence.
        return found->second < 0 ? std::span<const std::int16_t>{}
                                 : decoder->samples(found->second);
    };
    const std::vector<float> summed =
        mixSources(*log, clips, AudioMixer::kSampleRate, AudioMixer::kOutputChannels);
    const std::vector<std::int16_t> heard =
        throughMasterBus(summed, AudioMixer::kSampleRate, AudioMixer::kOutputChannels);
    return MixPeaks{peakDbfs(summed), peakDbfs(heard)};
}

} // namespace sky
