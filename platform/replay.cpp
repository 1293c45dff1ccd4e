/*
 * Reads, writes and records input replays as text, and carries their inputs to and from Input.
 * Parsing splits each line into words, takes the version line first, then header lines, then frame
 * lines in rising order; serialising writes the same form back. A frame line holds the whole input
 * state from its frame until the next line, except for taps, which last one frame. Recording
 * therefore stores only frames that change something, and lookup finds the line governing a frame.
 * One table of key words serves parsing, serialising and playback, so the three agree.
 */
#include "platform/replay.hpp"

#include "platform/input.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <type_traits>

namespace sky {
namespace {

constexpr std::string_view kMagic = "skyvale-replay";
constexpr std::string_view kHoldPrefix = "hold:";
constexpr std::string_view kTapPrefix = "tap:";
constexpr std::string_view kBlanks = " \t\r\n";
constexpr char kComment = '#';

// The replay's words for the held keys and what each one drives in Input.
struct Flag {
    // The word is what the replay text uses, while the control is the name Input takes; they
    // differ for some keys, as with "enter" and "return".
    std::string_view word;
    bool ReplayInputs::*member;
    std::string_view control;
    bool isButton;
};
// Table order is also the order in which serialise writes the words, so equal inputs give equal
// text.
constexpr auto kFlags = std::to_array<Flag>({
    {"left", &ReplayInputs::left, "left", false},
    {"right", &ReplayInputs::right, "right", false},
    {"up", &ReplayInputs::up, "up", false},
    {"down", &ReplayInputs::down, "down", false},
    {"space", &ReplayInputs::space, "space", false},
    {"fire1", &ReplayInputs::fire1, "Fire1", true},
    {"fire2", &ReplayInputs::fire2, "Fire2", true},
    {"enter", &ReplayInputs::enter, "return", false},
    {"escape", &ReplayInputs::escape, "escape", false},
    {"p", &ReplayInputs::p, "p", false},
});

// Splits a line at blanks after cutting off any comment. The words are views into the caller's
// text, which must outlive them. A line with only blanks or a comment gives no words.
std::vector<std::string_view> wordsOf(std::string_view line) {
    line = line.substr(0, line.find(kComment));
    std::vector<std::string_view> words;
    std::size_t begin = line.find_first_not_of(kBlanks);
    while (begin != std::string_view::npos) {
        const std::size_t end = line.find_first_of(kBlanks, begin);
        // For the last word, end may be npos; substr then clamps the length, and the next search
        // starts past the end and finds nothing, which ends the loop.
        words.push_back(line.substr(begin, end - begin));
        begin = line.find_first_not_of(kBlanks, end);
    }
    return words;
}

// Accepts a word only if the whole of it is a number that fits T: "12x" stops before the end, and
// an overflow sets the error. from_chars takes no leading plus, and a minus only for signed types,
// where the sign check then refuses negative values.
template <typename T> T parseNumber(std::string_view word, int line) {
    T value{};
    const char* last = word.data() + word.size();
    const auto [end, error] = std::from_chars(word.data(), last, value);
    bool bad = error != std::errc() || end != last;
    if constexpr (std::is_signed_v<T>) {
        bad = bad || value < 0;
    }
    if (bad) {
        throw ReplayError(line, "bad number '" + std::string(word) + "'");
    }
    return value;
}

// Sorted and without repeats, so the same buttons in another order are the same inputs.
void normalise(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

void normalise(ReplayInputs& inputs) {
    normalise(inputs.holds);
    normalise(inputs.taps);
}

// Turns the words after the frame number into a full input state, not a change to the previous
// one. "30 left hold:Jump" gives left and one hold; "30" alone releases everything.
ReplayInputs parseInputs(const std::vector<std::string_view>& words, int line) {
    ReplayInputs inputs;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const auto flag = std::find_if(kFlags.begin(), kFlags.end(),
                                       [word](const Flag& f) { return f.word == word; });
        if (flag != kFlags.end()) {
            inputs.*flag->member = true;
            continue;
        }
        const bool hold = word.starts_with(kHoldPrefix);
        if (!hold && !word.starts_with(kTapPrefix)) {
            throw ReplayError(line, "unknown input '" + std::string(word) + "'");
        }
        const std::string_view name = word.substr((hold ? kHoldPrefix : kTapPrefix).size());
        if (name.empty()) {
            throw ReplayError(line, "'" + std::string(word) + "' needs a button name");
        }
        (hold ? inputs.holds : inputs.taps).emplace_back(name);
    }
    // inputsAt, append and releasedHolds compare or subtract these lists, which works only when
    // they are in normal form.
    normalise(inputs);
    return inputs;
}

// One header line after the version line; seen lists the keys already given.
void parseHeaderLine(const std::vector<std::string_view>& words, int line, ReplayHeader& header,
                     std::vector<std::string_view>& seen) {
    const std::string_view key = words[0];
    if (key != "seed" && key != "level" && key != "touch") {
        throw ReplayError(line, "unknown header line '" + std::string(key) + "'");
    }
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        throw ReplayError(line, "'" + std::string(key) + "' given twice");
    }
    seen.push_back(key);
    if (words.size() != 2) {
        throw ReplayError(line, "'" + std::string(key) + "' takes one number");
    }
    if (key == "seed") {
        header.seed = parseNumber<std::uint64_t>(words[1], line);
    } else if (key == "level") {
        header.level = parseNumber<int>(words[1], line);
    } else {
        const int touch = parseNumber<int>(words[1], line);
        if (touch > 1) {
            throw ReplayError(line, "touch must be 0 or 1");
        }
        header.touch = touch == 1;
    }
}

// Signs count as the start of a frame number so that "-5" or "+5" is reported as a bad number
// rather than as an unknown header line. The word must not be empty, which wordsOf ensures.
bool isFrameWord(std::string_view word) {
    const char first = word.front();
    return (first >= '0' && first <= '9') || first == '-' || first == '+';
}

// A name with a blank or a comment sign would be split or cut short when the serialised replay is
// parsed again.
bool validName(const std::string& name) {
    return !name.empty() && name.find_first_of(kBlanks) == std::string::npos &&
           name.find(kComment) == std::string::npos;
}

} // namespace

// what() carries the line number in front, while message keeps the bare reason for callers that
// show the line their own way.
ReplayError::ReplayError(int lineNumber, const std::string& why)
    : std::runtime_error("line " + std::to_string(lineNumber) + ": " + why), line(lineNumber),
      message(why) {}

Replay Replay::parse(std::string_view text) {
    Replay replay;
    bool versioned = false;
    std::vector<std::string_view> seen;
    int line = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // The last line may lack a newline; end is then the text's size, and begin moves past it
        // to end the loop.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::vector<std::string_view> words = wordsOf(text.substr(begin, end - begin));
        begin = end + 1;
        // Counted before blank lines are skipped, so errors give the line number seen in an
        // editor.
        ++line;
        if (words.empty()) {
            continue;
        }
        if (!versioned) {
            if (words[0] != kMagic || words.size() != 2) {
                throw ReplayError(line, "expected 'skyvale-replay 1' first");
            }
            replay.header.version = parseNumber<int>(words[1], line);
            if (replay.header.version != kVersion) {
                throw ReplayError(line, "unsupported replay version " + std::string(words[1]));
            }
            versioned = true;
        } else if (isFrameWord(words[0])) {
            const auto frame = parseNumber<std::int64_t>(words[0], line);
            if (frame > kLastFrame) {
                throw ReplayError(line, "frame " + std::string(words[0]) + " is past frame " +
                                            std::to_string(kLastFrame) +
                                            ", the last a replay may name (a day of play)");
            }
            // Strictly rising frames keep lines_ sorted, which the binary search in inputsAt
            // relies on.
            if (!replay.lines_.empty() && frame <= replay.lines_.back().frame) {
                throw ReplayError(line, "frame " + std::string(words[0]) +
                                            " does not come after frame " +
                                            std::to_string(replay.lines_.back().frame));
            }
            replay.lines_.push_back({frame, parseInputs(words, line)});
        } else if (!replay.lines_.empty()) {
            // Header keys are accepted only before the first frame line, so "seed 5" below "0
            // left" is an error.
            throw ReplayError(line, "'" + std::string(words[0]) + "' after the first frame line");
        } else {
            parseHeaderLine(words, line, replay.header, seen);
        }
    }
    if (!versioned) {
        throw ReplayError(1, "empty replay: expected 'skyvale-replay 1'");
    }
    return replay;
}

Replay Replay::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ReplayError(0, "cannot open " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

std::string Replay::serialise() const {
    std::ostringstream out;
    out << kMagic << ' ' << header.version << "\nseed " << header.seed << '\n';
    // The level is optional and is left out when unset, whereas seed and touch are written every
    // time.
    if (header.level) {
        out << "level " << *header.level << '\n';
    }
    out << "touch " << (header.touch ? 1 : 0) << '\n';
    for (const Line& line : lines_) {
        out << line.frame;
        for (const Flag& flag : kFlags) {
            if (line.inputs.*flag.member) {
                out << ' ' << flag.word;
            }
        }
        for (const std::string& name : line.inputs.holds) {
            out << ' ' << kHoldPrefix << name;
        }
        for (const std::string& name : line.inputs.taps) {
            out << ' ' << kTapPrefix << name;
        }
        out << '\n';
    }
    return out.str();
}

ReplayInputs Replay::inputsAt(std::int64_t frame) const {
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), frame,
                         [](std::int64_t wanted, const Line& line) { return wanted < line.frame; });
    if (after == lines_.begin()) {
        return {};
    }
    const Line& governing = *std::prev(after);
    ReplayInputs inputs = governing.inputs;
    // Taps belong to their own line's frame alone; the later frames it governs keep only what is
    // held.
    if (governing.frame != frame) {
        inputs.taps.clear();
    }
    return inputs;
}

std::int64_t Replay::lastFrame() const {
    return lines_.empty() ? -1 : lines_.back().frame;
}

void Replay::append(std::int64_t frame, ReplayInputs inputs) {
    // lastFrame() is -1 while empty, so this refuses negative frames too.
    if (frame <= lastFrame()) {
        throw std::invalid_argument("replay frame " + std::to_string(frame) +
                                    " does not come after " + std::to_string(lastFrame()));
    }
    for (const auto* names : {&inputs.holds, &inputs.taps}) {
        if (!std::all_of(names->begin(), names->end(), validName)) {
            throw std::invalid_argument("replay button names must be single words without '#'");
        }
    }
    // parse refuses frames past this limit, so later ones are dropped without an error and the
    // recording stays loadable.
    if (frame > kLastFrame) {
        return;
    }
    normalise(inputs);
    // A frame that repeats the held state adds nothing. With left held since frame 3, frame 4 with
    // left alone is skipped, but with a tap it is stored even if the same tap came on frame 3,
    // because taps do not carry over.
    if (inputs.taps.empty() && inputs == inputsAt(frame)) {
        return;
    }
    lines_.push_back({frame, std::move(inputs)});
}

// Marks where the recording ends. append skips unchanged frames, so without this line lastFrame()
// would give the last change instead. The held state is repeated without taps, and nothing is
// added if a line already stands at or after the frame.
void Replay::finish(std::int64_t frame) {
    frame = std::min(frame, kLastFrame);
    if (frame > lastFrame()) {
        lines_.push_back({frame, inputsAt(frame)});
    }
}

// The words are actions held by Input's names, below the player's rebinding of the keys, so a
// replay plays the same whatever the settings hold.
void applyReplayInputs(const ReplayInputs& now, const ReplayInputs& before, Input& input) {
    for (const Flag& flag : kFlags) {
        const bool held = now.*flag.member;
        // Only changes reach Input, so before must be the state applied last; a key held across
        // both frames is not set again. Holds and taps are not handled here.
        if (held == before.*flag.member) {
            continue;
        }
        if (flag.isButton) {
            input.setButton(flag.control, held);
        } else {
            input.setKey(flag.control, held);
        }
    }
}

// set_difference needs both lists sorted, as normalise leaves them. With A and B held before and B
// now, the result is A.
std::vector<std::string> releasedHolds(const ReplayInputs& now, const ReplayInputs& before) {
    std::vector<std::string> released;
    std::set_difference(before.holds.begin(), before.holds.end(), now.holds.begin(),
                        now.holds.end(), std::back_inserter(released));
    return released;
}

// Directions come from the axes' signs, so left and right are never both set, nor up and down. The
// holds and taps stay empty for the caller to fill.
ReplayInputs sampleHeldInputs(const Input& input) {
    ReplayInputs held;
    const float horizontal = input.GetAxisRaw("Horizontal");
    const float vertical = input.GetAxisRaw("Vertical");
    held.left = horizontal < 0.0f;
    held.right = horizontal > 0.0f;
    held.up = vertical > 0.0f;
    held.down = vertical < 0.0f;
    held.space = input.GetKey("space");
    held.fire1 = input.GetButton("Fire1");
    held.fire2 = input.GetButton("Fire2");
    // Alt+Return is the full screen toggle, which a replay does not play; its Return alone would
    // press the focused button.
    held.enter = input.GetKey("return") && !input.GetKey("left alt");
    held.escape = input.GetKey("escape");
    held.p = input.GetKey("p");
    return held;
}

} // namespace sky
