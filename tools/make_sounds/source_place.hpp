#pragma once

#include <string>

namespace sky {

// Where a piece of sound source text was written, so an error names the file and line to fix.
struct SourcePlace {
    std::string file;
    int line = 0;

    std::string describe() const { return file + ":" + std::to_string(line); }
};

} // namespace sky
