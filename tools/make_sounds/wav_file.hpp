#pragma once

#include <string>
#include <vector>

namespace sky {

// Writes mono 16-bit PCM, the plainest WAV every decoder reads.
void writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

// Loads the file back through SDL and checks it holds exactly what was written.
void checkWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

} // namespace sky
