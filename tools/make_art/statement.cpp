/*
 * Splits one source line into words and options, then hands them out as integers, numbers, palette
 * keys and shade bands. The constructor does all the splitting; later calls look up and convert
 * the stored text, and fail() turns a fault into an ArtError headed by file and line. Reading an
 * option through option() also records its name in used_, which finish() compares with the options
 * written. So finish() has to come after the option reads, or it would reject options that are
 * merely still unread.
 */
#include "tools/make_art/statement.hpp"

#include "platform/decimal_number.hpp"
#include "tools/make_art/art_error.hpp"
#include "tools/make_art/palette.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace sky {

Statement::Statement(std::string file, int line, std::string_view text)
    : file_(std::move(file)), line_(line) {
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        // A comment starts only where '#' begins a word; inside a word, as in "a#b", it is
        // ordinary text.
        if (word.front() == '#') {
            break;
        }
        // The first '=' divides name from value, so "a=b=c" is option "a" with the value "b=c". A
        // word with nothing on either side of that '=' is refused.
        if (const std::size_t equals = word.find('='); equals != std::string::npos) {
            std::string name = word.substr(0, equals);
            if (name.empty() || equals + 1 == word.size()) {
                fail("an option is name=value, got '" + word + "'");
            }
            // emplace leaves an existing entry alone and reports false, which is how a repeated
            // option is caught.
            if (!options_.emplace(name, word.substr(equals + 1)).second) {
                fail("option '" + name + "' is given twice");
            }
        } else if (!options_.empty()) {
            fail("'" + word + "' comes after the options; options go last");
        } else {
            words_.push_back(std::move(word));
        }
    }
}

std::string Statement::where() const {
    return file_ + ":" + std::to_string(line_);
}

void Statement::fail(const std::string& message) const {
    throw ArtError(where() + ": " + message);
}

// Word 0 is the command itself, so its values start at index 1. An index past the end fails with
// the command's name instead of reading outside the list.
const std::string& Statement::word(std::size_t index) const {
    if (index >= words_.size()) {
        fail("'" + (words_.empty() ? std::string() : words_.front()) + "' needs more values");
    }
    return words_[index];
}

// Both bounds count the command word, but the message does not: bounds of 3 and 5 read as "takes 2
// to 4 values".
void Statement::expectCount(std::size_t least, std::size_t most) const {
    if (words_.size() < least || words_.size() > most) {
        const std::string wanted =
            least == most ? std::to_string(least - 1)
                          : std::to_string(least - 1) + " to " + std::to_string(most - 1);
        fail("'" + words_.front() + "' takes " + wanted + " values, got " +
             std::to_string(words_.size() - 1));
    }
}

int Statement::toInteger(const std::string& text, std::string_view what) const {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is checked too; otherwise
    // "12px" would pass as 12. A number too big for an int also fails here, through the error
    // code.
    if (error != std::errc() || end != text.data() + text.size()) {
        fail(std::string(what) + ": expected a whole number, got '" + text + "'");
    }
    if (std::abs(value) > kLargestNumber) {
        fail(std::string(what) + ": expected -" + std::to_string(kLargestNumber) + " to " +
             std::to_string(kLargestNumber) + ", got " + text);
    }
    return value;
}

// "nan" and "inf" read as numbers too, but none of them is a place or a size.
double Statement::toNumber(const std::string& text, std::string_view what) const {
    const auto read = decimalNumber<double>(text);
    if (!read) {
        fail(std::string(what) + ": expected a number, got '" + text + "'");
    }
    const double value = *read;
    // The test is written as a negated <= because every comparison with NaN is false; a plain >
    // would let NaN through.
    if (!(std::abs(value) <= kLargestNumber)) {
        fail(std::string(what) + ": expected -" + std::to_string(kLargestNumber) + " to " +
             std::to_string(kLargestNumber) + ", got " + text);
    }
    return value;
}

char Statement::toKey(const std::string& text, std::string_view what,
                      const Palette& palette) const {
    // A single character is taken as a key and not looked up as a colour name. The clear key is
    // accepted without being in the palette; longer text must be a colour's name.
    if (text.size() == 1) {
        if (text.front() != Palette::kClear && !palette.has(text.front())) {
            fail(std::string(what) + ": '" + text + "' is not a key of the palette");
        }
        return text.front();
    }
    const std::optional<char> key = palette.keyOf(text);
    if (!key) {
        fail(std::string(what) + ": '" + text + "' is not a colour of the palette");
    }
    return *key;
}

int Statement::integer(std::size_t index) const {
    return toInteger(word(index), "value " + std::to_string(index));
}

double Statement::number(std::size_t index) const {
    return toNumber(word(index), "value " + std::to_string(index));
}

char Statement::key(std::size_t index, const Palette& palette) const {
    return toKey(word(index), "value " + std::to_string(index), palette);
}

// Reads every word from `first` to the end. If there are none the list is empty, so a caller that
// needs at least one key must check for that.
std::vector<char> Statement::keysFrom(std::size_t first, const Palette& palette) const {
    std::vector<char> keys;
    for (std::size_t i = first; i < words_.size(); ++i) {
        keys.push_back(key(i, palette));
    }
    return keys;
}

const std::string* Statement::option(std::string_view name) {
    const auto found = options_.find(name);
    if (found == options_.end()) {
        return nullptr;
    }
    // Marking the name here covers all the typed option readers, which is why they are not const.
    // hasOption() does not mark, so testing for an option does not count as reading it.
    used_.emplace(name);
    return &found->second;
}

bool Statement::hasOption(std::string_view name) const {
    return options_.contains(name);
}

int Statement::integerOption(std::string_view name, int fallback) {
    const std::string* text = option(name);
    return text ? toInteger(*text, name) : fallback;
}

double Statement::numberOption(std::string_view name, double fallback) {
    const std::string* text = option(name);
    return text ? toNumber(*text, name) : fallback;
}

std::string Statement::textOption(std::string_view name, std::string_view fallback) {
    const std::string* text = option(name);
    return text ? *text : std::string(fallback);
}

char Statement::keyOption(std::string_view name, char fallback, const Palette& palette) {
    const std::string* text = option(name);
    return text ? toKey(*text, name, palette) : fallback;
}

// An absent option gives the default band, with depth 0. For "g:2:soft" the colons are at 1 and 3,
// so the key text is "g", the depth text is "2" and soft is true.
ShadeBand Statement::shadeOption(std::string_view name, const Palette& palette) {
    const std::string* text = option(name);
    if (!text) {
        return {};
    }
    const std::size_t colon = text->find(':');
    // Without a first colon the second search is skipped, since npos + 1 would wrap round to 0.
    const std::size_t second = colon == std::string::npos ? colon : text->find(':', colon + 1);
    if (colon == std::string::npos ||
        (second != std::string::npos && text->substr(second + 1) != "soft")) {
        fail(std::string(name) + ": expected colour:depth or colour:depth:soft, got '" + *text +
             "'");
    }
    // With no second colon the length is npos, so the depth runs to the end of the text.
    const std::string depth =
        text->substr(colon + 1, second == std::string::npos ? second : second - colon - 1);
    return {toKey(text->substr(0, colon), name, palette), toInteger(depth, name),
            second != std::string::npos};
}

void Statement::finish() const {
    for (const auto& [name, value] : options_) {
        if (!used_.contains(name)) {
            fail("'" + words_.front() + "' has no option '" + name + "'");
        }
    }
}

} // namespace sky
