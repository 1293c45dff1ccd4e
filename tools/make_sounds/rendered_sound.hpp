#pragma once

#include <string>
#include <vector>

namespace sky {

// A finished sound ready to be written: levelled mono samples from -1 to 1.
struct RenderedSound {
    std::string name;
    std::vector<float> samples;
    int sampleRate = 0;
    bool loops = false;
    // Anything the report should add, such as a song's bars.
    std::string detail;
};

} // namespace sky
