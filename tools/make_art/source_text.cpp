/*
 * Loads a whole text file and cuts it into lines, dropping line endings but keeping blank lines,
 * so that a line's position in the list still gives its number in the file.
 */
#include "tools/make_art/source_text.hpp"

#include "tools/make_art/art_error.hpp"

#include <SDL.h>

namespace sky {

SourceText SourceText::read(const std::filesystem::path& file) {
    SourceText text;
    text.name_ = file.string();
    std::size_t size = 0;
    void* data = SDL_LoadFile(file.string().c_str(), &size);
    if (!data) {
        throw ArtError(file.string() + ": cannot read: " + SDL_GetError());
    }
    // The bytes are copied into a string first, so SDL's buffer can be freed before any line is
    // cut.
    const std::string all(static_cast<const char*>(data), size);
    SDL_free(data);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        text.lines_.push_back(std::move(line));
        // Stepping past the newline means a final one adds no empty line: "a\r\nb\n" gives just
        // "a" and "b".
        start = end + 1;
    }
    return text;
}

std::string SourceText::where(int line) const {
    return name_ + ":" + std::to_string(line);
}

} // namespace sky
