/*
 * Turns the key=value words of a statement into typed values checked against a range or a set of
 * names. parseAll cuts the words apart and gives each Setting its statement's place; the text is
 * converted only when a reader is called. The readers build on one another, wholeList on whole and
 * whole on number, and a rejected value ends in fail, which throws with that place.
 */
#include "tools/make_sounds/setting.hpp"

#include "platform/decimal_number.hpp"
#include "tools/make_sounds/note_name.hpp"
#include "tools/make_sounds/source_error.hpp"

#include <cmath>
#include <cstdio>

namespace sky {
namespace {

constexpr double kLowestHertz = 1.0;
constexpr double kHighestHertz = 96000.0;

// Drops one leading plus before parsing, so +3 reads as 3. `value` keeps its old content when the
// text is no number.
bool readNumber(std::string_view text, double& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto read = decimalNumber<double>(text);
    if (read) {
        value = *read;
    }
    return read.has_value();
}

std::string rangeText(double min, double max) {
    char text[64];
    std::snprintf(text, sizeof text, "%g to %g", min, max);
    return text;
}

} // namespace

Setting::Setting(std::string key, std::string value, SourcePlace place)
    : key_(std::move(key)), value_(std::move(value)), place_(std::move(place)) {}

// Only the first = splits a word, so a=b=c gives key a and value b=c. An empty key or an empty
// value throws.
std::vector<Setting> Setting::parseAll(const Statement& statement, std::size_t first) {
    std::vector<Setting> settings;
    for (std::size_t i = first; i < statement.words.size(); ++i) {
        const std::string& word = statement.words[i];
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == word.size()) {
            throw SourceError(statement.place, "expected key=value, got '" + word + "'");
        }
        settings.emplace_back(word.substr(0, equals), word.substr(equals + 1), statement.place);
    }
    return settings;
}

double Setting::number(double min, double max) const {
    double value = 0.0;
    if (!readNumber(value_, value)) {
        fail("'" + key_ + "' takes a number, got '" + value_ + "'");
    }
    if (value < min || value > max) {
        fail("'" + key_ + "' runs from " + rangeText(min, max) + ", got " + value_);
    }
    return value;
}

int Setting::whole(int min, int max) const {
    const double value = number(min, max);
    if (value != std::floor(value)) {
        fail("'" + key_ + "' takes a whole number, got " + value_);
    }
    return static_cast<int>(value);
}

std::size_t Setting::choice(std::initializer_list<std::string_view> names) const {
    std::size_t index = 0;
    std::string listed;
    for (std::string_view name : names) {
        if (name == value_) {
            return index;
        }
        // `index` counts the names passed over and also tells whether a comma is due.
        listed += (index++ == 0 ? "" : ", ") + std::string(name);
    }
    fail("'" + key_ + "' is one of " + listed + ", got '" + value_ + "'");
}

double Setting::frequency() const {
    if (const std::optional<int> note = noteNumber(value_)) {
        return noteFrequency(*note);
    }
    double hertz = 0.0;
    if (!readNumber(value_, hertz) || hertz < kLowestHertz || hertz > kHighestHertz) {
        fail("'" + key_ + "' takes a note (C4, F#3, Bb2) or hertz from " +
             rangeText(kLowestHertz, kHighestHertz) + ", got '" + value_ + "'");
    }
    return hertz;
}

std::vector<int> Setting::wholeList(int min, int max) const {
    std::vector<int> values;
    for (const std::string& piece : splitList(value_, ',')) {
        // A Setting of the same key and place makes an error quote this piece alone, not the whole
        // list.
        values.push_back(Setting(key_, piece, place_).whole(min, max));
    }
    return values;
}

void Setting::fail(const std::string& message) const {
    throw SourceError(place_, message);
}

std::vector<std::string> splitList(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // Going on while `at` equals the size yields the empty piece after a trailing separator: "0,"
    // gives 0 and an empty piece. Empty text gives one empty piece.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        pieces.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

} // namespace sky
