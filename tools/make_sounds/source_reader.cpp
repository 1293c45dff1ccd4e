/*
 * Reads a sound source file and breaks its text into blocks, each a header statement with the body
 * statements below it. Lines are split into words with comments dropped, and indentation decides
 * whether a line starts a statement or continues the one before. The words are not interpreted
 * beyond recognising the header kinds; a statement carries its file and line so that later parsing
 * can report errors there.
 */
#include "tools/make_sounds/source_reader.hpp"

#include "tools/make_sounds/source_error.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace sky {
namespace {

constexpr std::array<std::string_view, 5> kHeaderKinds = {"patch", "cue", "song", "pattern",
                                                          "play"};

constexpr int kTabColumns = 4;
// Some editors start a UTF-8 file with this mark; it is not text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Counting the carriage return as space keeps it off the last word of a line that ends in CR LF.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

int indentOf(std::string_view line) {
    int columns = 0;
    for (char c : line) {
        if (c == ' ') {
            ++columns;
        } else if (c == '\t') {
            // A tab moves on to the next multiple of 4: one space and a tab make 4 columns, not 5.
            columns += kTabColumns - columns % kTabColumns;
        } else {
            break;
        }
    }
    return columns;
}

// A '#' only opens a comment at the start of a word, so sharps such as F#4 stay notes.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) {
            ++at;
        }
        if (at == line.size() || line[at] == '#') {
            break;
        }
        const std::size_t begin = at;
        while (at < line.size() && !isSpace(line[at])) {
            ++at;
        }
        words.emplace_back(line.substr(begin, at - begin));
    }
    return words;
}

bool isHeader(const std::string& word) {
    return std::find(kHeaderKinds.begin(), kHeaderKinds.end(), word) != kHeaderKinds.end();
}

} // namespace

std::vector<SourceBlock> readSourceBlocks(std::string_view text, const std::string& fileName) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<SourceBlock> blocks;
    int lineNumber = 0;
    int bodyIndent = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        // Blank and comment lines are counted before they are skipped, so reported line numbers
        // match the file.
        ++lineNumber;
        const std::string_view line = text.substr(at, end - at);
        Statement statement{{fileName, lineNumber}, splitWords(line)};
        at = end + 1;
        if (statement.words.empty()) {
            continue;
        }
        const int indent = indentOf(line);
        // A line indented deeper than the last body statement continues it. This is tested before
        // the header kinds, so a continuation may begin with a word such as play. The first line
        // under a header has no statement to continue, so it may have any indent.
        if (!blocks.empty() && !blocks.back().body.empty() && indent > bodyIndent) {
            std::vector<std::string>& words = blocks.back().body.back().words;
            // Joined words take the statement's place, so an error in them names the line where
            // the statement began.
            words.insert(words.end(), statement.words.begin(), statement.words.end());
        } else if (isHeader(statement.words.front())) {
            blocks.push_back({std::move(statement), {}});
        } else if (blocks.empty()) {
            throw SourceError(statement.place, "expected patch, cue, song, pattern or play, got '" +
                                                   statement.words.front() + "'");
        } else {
            blocks.back().body.push_back(std::move(statement));
            // Only a new statement sets the indent; continuation lines are all compared with the
            // statement they extend.
            bodyIndent = indent;
        }
    }
    return blocks;
}

// Reads the whole file as raw bytes in one go. The file is closed on every way out, including the
// throws.
std::string readSourceText(const std::string& path) {
    const std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> file(SDL_RWFromFile(path.c_str(), "rb"),
                                                               SDL_RWclose);
    if (!file) {
        throw std::runtime_error(path + ": cannot read (" + SDL_GetError() + ")");
    }
    const Sint64 size = SDL_RWsize(file.get());
    // SDL reports a failed size as a negative number; raising it to 0 avoids a huge allocation
    // before the check below throws.
    std::string text(static_cast<std::size_t>(std::max<Sint64>(size, 0)), '\0');
    if (size < 0 || SDL_RWread(file.get(), text.data(), 1, text.size()) != text.size()) {
        throw std::runtime_error(path + ": cannot read (" + SDL_GetError() + ")");
    }
    return text;
}

} // namespace sky
