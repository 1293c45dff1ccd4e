#pragma once

#include "tools/make_art/frame_painter.hpp"
#include "tools/make_art/sheet.hpp"
#include "tools/make_art/source_text.hpp"

#include <filesystem>
#include <optional>

namespace sky {

class Statement;

// Reads a ".sheet" source: its settings, its pixel maps and its frames, each frame drawn by
// the commands written in it (docs/art.md has the format).
class SheetReader {
public:
    static Sheet read(const std::filesystem::path& file);

private:
    explicit SheetReader(const std::filesystem::path& file);

    void readAll();
    void setting(Statement& statement);
    void include(const Statement& statement);
    std::string ownPlace(const Statement& statement) const;
    // The file named by word `index` of `statement`, in this sheet's folder.
    std::filesystem::path besides(const Statement& statement, std::size_t index,
                                  const std::string& extension) const;
    void map(Statement& statement);
    void frame(Statement& statement);
    KeyCanvas rows(const Statement& opening);
    // Moves to the next line that is not blank or a comment; false at the end of the source.
    bool nextLine();
    Statement current();
    void needPalette(const Statement& statement) const;
    void checkRoom(const Statement& opening, const KeyCanvas& art, char outline) const;

    std::filesystem::path folder_;
    SourceText source_;
    std::size_t line_ = 0;
    bool started_ = false;
    std::vector<std::string> including_;
    Sheet sheet_;
    bool havePalette_ = false;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::optional<char> outline_;
    FramePainter::Pictures pictures_;
};

} // namespace sky
