#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Palette;

// A colour key with a depth, as written in options like "light=g:2"; "light=g:2:soft" ends the
// band in a row of checkered pixels.
struct ShadeBand {
    char key = '.';
    int depth = 0;
    bool soft = false;
};

// One line of a source split into words, with positional words first and "name=value" options
// after them. Every reader of a value names what it wanted, so a fault points at file and line.
class Statement {
public:
    // Every number of a source lies within this of 0: over four times the biggest frame (the
    // backgrounds are 480 x 270), and small enough that no drawing command runs away or overflows.
    static constexpr int kLargestNumber = 2048;

    Statement(std::string file, int line, std::string_view text);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    std::string where() const;
    [[noreturn]] void fail(const std::string& message) const;

    std::size_t count() const { return words_.size(); }
    const std::string& word(std::size_t index) const;
    void expectCount(std::size_t least, std::size_t most) const;

    int integer(std::size_t index) const;
    double number(std::size_t index) const;
    char key(std::size_t index, const Palette& palette) const;
    // A one-character key, or a colour's name; `what` names the value in a fault.
    char toKey(const std::string& text, std::string_view what, const Palette& palette) const;
    std::vector<char> keysFrom(std::size_t first, const Palette& palette) const;

    bool hasOption(std::string_view name) const;
    int integerOption(std::string_view name, int fallback);
    double numberOption(std::string_view name, double fallback);
    std::string textOption(std::string_view name, std::string_view fallback);
    char keyOption(std::string_view name, char fallback, const Palette& palette);
    ShadeBand shadeOption(std::string_view name, const Palette& palette);

    // Fails on any option no reader asked for, so a misspelt option cannot pass unnoticed.
    void finish() const;

private:
    const std::string* option(std::string_view name);
    int toInteger(const std::string& text, std::string_view what) const;
    double toNumber(const std::string& text, std::string_view what) const;

    std::string file_;
    int line_;
    std::vector<std::string> words_;
    std::map<std::string, std::string, std::less<>> options_;
    std::set<std::string, std::less<>> used_;
};

} // namespace sky
