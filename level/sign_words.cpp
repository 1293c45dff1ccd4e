/*
 * Expands control names in braces into key or button wording. The scanner copies plain text, looks
 * each name up in a fixed table and checks the output so far to decide on a capital.
 */
#include "level/sign_words.hpp"

#include <array>
#include <cctype>

namespace sky {
namespace {

struct ControlWords {
    std::string_view name;
    std::string_view keys;   // the default keys of the control (see platform/input.hpp)
    std::string_view button; // the on-screen button, by its picture
};

constexpr std::array kControls{
    ControlWords{"run", "Arrows or A/D", "the arrow buttons"},
    ControlWords{"jump", "Space or W", "the up-arrow button"},
    ControlWords{"strike", "J or Ctrl", "the sword button"},
    ControlWords{"throw", "K or Alt", "the star button"},
};

const ControlWords* control(std::string_view name) {
    for (const ControlWords& c : kControls) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// At the start of the words, or after the end of a sentence and its space.
bool sentenceStarts(const std::string& written) {
    // Trailing spaces are skipped to find the last mark, but at least one must follow it: "Stop. "
    // starts a sentence, "Stop." does not. Empty or blank text counts as a start.
    std::size_t end = written.find_last_not_of(' ');
    if (end == std::string::npos) {
        return true;
    }
    const char last = written[end];
    return end + 1 < written.size() && (last == '.' || last == '!' || last == '?');
}

} // namespace

std::string signWords(std::string_view words, bool touch) {
    std::string written;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t open = words.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : words.find('}', open + 1);
        const ControlWords* named = close == std::string_view::npos
                                        ? nullptr
                                        : control(words.substr(open + 1, close - open - 1));
        // Only text up to and including the brace is copied, so the scan resumes just inside it:
        // in "{{run}" the first brace stays and {run} is still replaced. Each pass moves forward,
        // so the loop ends.
        if (!named) {
            const std::size_t upTo = open == std::string_view::npos ? words.size() : open + 1;
            written.append(words.substr(at, upTo - at));
            at = upTo;
            continue;
        }
        written.append(words.substr(at, open - at));
        std::string spoken(touch ? named->button : named->keys);
        // On touch, "{run} to move" becomes "The arrow buttons to move".
        if (sentenceStarts(written)) {
            // The unsigned cast matters because toupper is undefined for negative char values
            // other than EOF.
            spoken.front() =
                static_cast<char>(std::toupper(static_cast<unsigned char>(spoken.front())));
        }
        written += spoken;
        at = close + 1;
    }
    return written;
}

} // namespace sky
