#pragma once

#include "tools/make_sounds/statement.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sky {

// A header line (patch, cue, song, pattern or play) and the lines under it up to the next one.
struct SourceBlock {
    Statement header;
    std::vector<Statement> body;

    const std::string& kind() const { return header.words.front(); }
};

// Splits the text of one source file into blocks; `fileName` is what errors call the file. A line
// indented deeper than the body line above it continues that line.
std::vector<SourceBlock> readSourceBlocks(std::string_view text, const std::string& fileName);

// The whole of a text file, read through SDL's file layer like every other asset.
std::string readSourceText(const std::string& path);

} // namespace sky
