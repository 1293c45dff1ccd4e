/*
 * Writes samples as a WAV file and verifies the result by loading it again. The writer builds
 * header and data in memory and hands them over in one write. The checker expects the same samples
 * and rate the writer was given, and both convert through toPcm so that their values can be
 * compared exactly. Failures are thrown as runtime errors that start with the path.
 */
#include "tools/make_sounds/wav_file.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace sky {
namespace {

constexpr Uint32 kFormatChunkBytes = 16;
constexpr Uint16 kPcmFormat = 1;
constexpr Uint16 kChannels = 1;
constexpr Uint16 kBytesPerSample = 2;
constexpr Uint16 kBitsPerSample = 16;
// The bytes between the size field and the samples: 4 for WAVE, 8 + 16 for the format chunk, 8 for
// the data chunk's header.
constexpr Uint32 kHeaderBytesAfterSize = 36;
constexpr double kFullScale = 32767.0;
constexpr int kBitsPerByte = 8;

using File = std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)>;

// Clamping first keeps loud samples from wrapping around; -1.0 becomes -32767, and 0.5 rounds to
// 16384.
Sint16 toPcm(float sample) {
    return static_cast<Sint16>(std::lround(std::clamp(double(sample), -1.0, 1.0) * kFullScale));
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

} // namespace

void writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const File file(SDL_RWFromFile(path.c_str(), "wb"), SDL_RWclose);
    if (!file) {
        fail(path, std::string("cannot write (") + SDL_GetError() + ")");
    }
    const auto dataBytes = static_cast<Uint32>(samples.size() * kBytesPerSample);
    const auto rate = static_cast<Uint32>(sampleRate);
    std::vector<Uint8> bytes;
    // Appends the low byte first, as WAV requires: 44100 in four bytes becomes 44 AC 00 00 in hex.
    const auto put = [&](Uint32 value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<Uint8>(value >> (kBitsPerByte * i)));
        }
    };
    const auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    put(kHeaderBytesAfterSize + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(kFormatChunkBytes, 4);
    put(kPcmFormat, 2);
    put(kChannels, 2);
    put(rate, 4);
    // Bytes per second, 88200 at 44100 Hz, followed by the bytes in one sample frame.
    put(rate * kChannels * kBytesPerSample, 4);
    put(kChannels * kBytesPerSample, 2);
    put(kBitsPerSample, 2);
    tag("data");
    put(dataBytes, 4);
    for (float sample : samples) {
        put(static_cast<Uint16>(toPcm(sample)), 2);
    }
    if (SDL_RWwrite(file.get(), bytes.data(), 1, bytes.size()) != bytes.size()) {
        fail(path, std::string("cannot write (") + SDL_GetError() + ")");
    }
}

void checkWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) {
        fail(path, std::string("SDL cannot load what was written (") + SDL_GetError() + ")");
    }
    // Takes ownership before the checks, so the buffer is freed even when one of them throws.
    const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    // The length has to match before the loop below may index the buffer by sample.
    if (spec.freq != sampleRate || spec.channels != kChannels || spec.format != AUDIO_S16LSB ||
        length != samples.size() * kBytesPerSample) {
        fail(path, "SDL reads it back with another format or length");
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto stored = static_cast<Sint16>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
        // Comparing converted values keeps rounding and clamping from counting as differences.
        if (stored != toPcm(samples[i])) {
            fail(path, "SDL reads back other samples than were written");
        }
    }
}

} // namespace sky
