#pragma once

#include "tools/make_sounds/source_place.hpp"
#include "tools/make_sounds/statement.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// One key=value word of a sound source; its readers check the value and blame its line.
class Setting {
public:
    Setting(std::string key, std::string value, SourcePlace place);

    // Every word of the statement from `first` on, each of which must be key=value.
    static std::vector<Setting> parseAll(const Statement& statement, std::size_t first);

    const std::string& key() const { return key_; }
    const std::string& value() const { return value_; }
    const SourcePlace& place() const { return place_; }

    double number(double min, double max) const;
    int whole(int min, int max) const;
    // Index of the value among `names`.
    std::size_t choice(std::initializer_list<std::string_view> names) const;
    // A note name (C4, F#3, Bb2) or a number of hertz.
    double frequency() const;
    // Comma-separated whole numbers, such as 0,4,7.
    std::vector<int> wholeList(int min, int max) const;

    [[noreturn]] void fail(const std::string& message) const;

private:
    std::string key_;
    std::string value_;
    SourcePlace place_;
};

// The pieces of `text` between separators, empty ones included, such as C4+E4+G4 or 0,4,7.
std::vector<std::string> splitList(std::string_view text, char separator);

} // namespace sky
