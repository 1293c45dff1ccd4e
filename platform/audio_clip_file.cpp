/*
 * Tells how long an encoded clip plays, and writes mono 16-bit samples out as a WAV file. The
 * first four bytes choose the route: Ogg data is walked page by page without decoding, and
 * anything else is handed to SDL's WAV loader. Data that neither route can make sense of gives no
 * length instead of an exception. Both directions spell out multi-byte numbers lowest byte first,
 * whatever the machine's own order.
 */
#include "platform/audio_clip_file.hpp"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace sky {
namespace {

constexpr std::size_t kOggPageHeaderBytes = 27;
constexpr std::size_t kOggGranuleOffset = 6;
constexpr std::size_t kOggSegmentCountOffset = 26;
// All bits set marks a page on which no packet ends, so it has no position to offer.
constexpr std::uint64_t kOggNoGranule = ~std::uint64_t{0};
constexpr std::size_t kVorbisIdHeaderBytes = 30;
// Past the packet type (1 byte), the magic (6), the version (4) and the channel count (1).
constexpr std::size_t kVorbisRateOffset = 12;
constexpr std::uint8_t kVorbisIdPacketType = 1;
constexpr std::string_view kOggCapture = "OggS";
constexpr std::string_view kVorbisMagic = "vorbis";

constexpr int kBitsPerByte = 8;
constexpr std::uint16_t kWavPcmFormat = 1;
constexpr std::uint16_t kWavMonoChannels = 1;
constexpr std::uint16_t kWavSampleBytes = 2;
constexpr std::uint32_t kWavFmtChunkBytes = 16;
// "WAVE" (4), the fmt chunk's name and size (8), its body (16), and the data chunk's name and size
// (8).
constexpr std::uint32_t kWavHeaderBytesAfterRiffSize = 36;

// Starts at the last byte, the highest one: 44 AC 00 00 in hex gives 0xAC44, or 44100. The caller
// makes sure that count bytes are there, at most 8.
std::uint64_t readLittleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << kBitsPerByte) | bytes[i];
    }
    return value;
}

bool startsWith(const unsigned char* bytes, std::string_view text) {
    return std::memcmp(bytes, text.data(), text.size()) == 0;
}

// The length is the last page's granule position (samples decoded so far) over the rate in the
// identification header; nothing needs decoding.
std::optional<double> oggVorbisSeconds(const std::vector<unsigned char>& bytes) {
    std::uint64_t rate = 0;
    std::uint64_t lastGranule = kOggNoGranule;
    std::size_t page = 0;
    while (page + kOggPageHeaderBytes <= bytes.size()) {
        const unsigned char* header = bytes.data() + page;
        if (!startsWith(header, kOggCapture)) {
            return std::nullopt;
        }
        const std::size_t segments = header[kOggSegmentCountOffset];
        const std::size_t bodyStart = page + kOggPageHeaderBytes + segments;
        // The table of segment lengths must lie inside the data before the loop below reads it.
        if (bodyStart > bytes.size()) {
            return std::nullopt;
        }
        // The body is as long as its segments together: lengths of 255, 255 and 10 make 520 bytes.
        std::size_t bodyBytes = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            bodyBytes += header[kOggPageHeaderBytes + i];
        }
        if (bodyStart + bodyBytes > bytes.size()) {
            return std::nullopt;
        }
        if (page == 0) {
            const unsigned char* packet = bytes.data() + bodyStart;
            // The size test comes first and covers the reads after it, including the four bytes of
            // the rate.
            if (bodyBytes < kVorbisIdHeaderBytes || packet[0] != kVorbisIdPacketType ||
                !startsWith(packet + 1, kVorbisMagic)) {
                return std::nullopt;
            }
            rate = readLittleEndian(packet + kVorbisRateOffset, sizeof(std::uint32_t));
        }
        const std::uint64_t granule = readLittleEndian(header + kOggGranuleOffset, sizeof(granule));
        if (granule != kOggNoGranule) {
            lastGranule = granule;
        }
        page = bodyStart + bodyBytes;
    }
    // The pages must end exactly at the end of the data, so trailing bytes too short for a header
    // are refused. The other two tests keep a zero divisor and the no-position mark out of the
    // division: 88200 samples at a rate of 44100 give 2 seconds.
    if (page != bytes.size() || rate == 0 || lastGranule == kOggNoGranule) {
        return std::nullopt;
    }
    return static_cast<double>(lastGranule) / static_cast<double>(rate);
}

std::optional<double> wavSeconds(const std::vector<unsigned char>& bytes) {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL close the source, on failure as well.
    if (!SDL_LoadWAV_RW(source, 1, &spec, &samples, &length)) {
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    // Bytes for one sample on every channel: 16 bits in stereo make 4, so 176400 bytes are 44100
    // frames, one second at 44100 Hz. The whole-number division below drops an incomplete last
    // frame.
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / kBitsPerByte * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(length / static_cast<Uint32>(frameBytes)) / spec.freq;
}

// The argument's type sets how many bytes are written, so each caller must pass exactly the width
// its field has.
template <typename T> void appendLittleEndian(std::vector<unsigned char>& bytes, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (i * kBitsPerByte)));
    }
}

void appendText(std::vector<unsigned char>& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace

std::optional<double> clipFileSeconds(const std::vector<unsigned char>& encoded) {
    // Data shorter than the mark must not be compared with it and goes to the WAV route.
    if (encoded.size() >= kOggCapture.size() && startsWith(encoded.data(), kOggCapture)) {
        return oggVorbisSeconds(encoded);
    }
    return wavSeconds(encoded);
}

std::vector<unsigned char> encodeWav(const std::vector<std::int16_t>& monoSamples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(monoSamples.size() * kWavSampleBytes);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<unsigned char> bytes;
    bytes.reserve(kWavHeaderBytesAfterRiffSize + 2 * sizeof(std::uint32_t) + dataBytes);
    appendText(bytes, "RIFF");
    // Counts what follows this field: 100 samples are 200 data bytes, so 236 is written and the
    // whole file takes 244.
    appendLittleEndian(bytes, kWavHeaderBytesAfterRiffSize + dataBytes);
    appendText(bytes, "WAVEfmt ");
    appendLittleEndian(bytes, kWavFmtChunkBytes);
    appendLittleEndian(bytes, kWavPcmFormat);
    appendLittleEndian(bytes, kWavMonoChannels);
    appendLittleEndian(bytes, rate);
    appendLittleEndian(bytes, rate * kWavSampleBytes);
    // The casts here and below matter: multiplying two 16-bit values gives an int, which would
    // write four bytes into a two-byte field and shift the rest of the header.
    appendLittleEndian(bytes, static_cast<std::uint16_t>(kWavMonoChannels * kWavSampleBytes));
    appendLittleEndian(bytes, static_cast<std::uint16_t>(kWavSampleBytes * kBitsPerByte));
    appendText(bytes, "data");
    appendLittleEndian(bytes, dataBytes);
    for (const std::int16_t sample : monoSamples) {
        // The cast keeps the bit pattern, so -2 becomes 0xFFFE and is written as FE FF.
        appendLittleEndian(bytes, static_cast<std::uint16_t>(sample));
    }
    return bytes;
}

} // namespace sky
