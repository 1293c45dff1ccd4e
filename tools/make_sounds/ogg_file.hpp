#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Writes mono Ogg Vorbis: a tenth of the WAV's size for a sound the ear cannot tell apart. The
// stream's serial number is given, so the same samples always give the same file.
void writeOgg(const std::string& path, const std::vector<float>& samples, int sampleRate,
              float quality, std::uint32_t serial);

// What a file holds once decoded, to be set beside what was encoded.
struct DecodedSound {
    std::vector<float> samples;
    int sampleRate = 0;
};

// Decodes the file as the game's decoder will; throws when it is no mono Ogg Vorbis file.
DecodedSound readOgg(const std::string& path);

} // namespace sky
