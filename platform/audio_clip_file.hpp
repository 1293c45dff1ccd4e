#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sky {

// What the sound code reads from and writes to clip files, without a sound device.

// Playing length of a WAV or Ogg Vorbis file's bytes; nothing when they are neither.
std::optional<double> clipFileSeconds(const std::vector<unsigned char>& encoded);

// A 16-bit mono PCM WAV file, the form SDL_mixer takes synthesised clips in.
std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& monoSamples, int sampleRate);

} // namespace sky
