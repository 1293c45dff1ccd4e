#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Input;

// What the player holds in one frame. holds/taps name on-screen UI buttons.
struct ReplayInputs {
    bool left = false, right = false, up = false, down = false, space = false, fire1 = false,
         fire2 = false, enter = false, escape = false, p = false;
    std::vector<std::string> holds;
    std::vector<std::string> taps;

    bool operator==(const ReplayInputs&) const = default;
};

struct ReplayHeader {
    int version = 1;
    std::uint64_t seed = 0;
    std::optional<int> level;
    bool touch = false;

    bool operator==(const ReplayHeader&) const = default;
};

// line is 1-based; 0 when the file itself could not be read.
struct ReplayError : std::runtime_error {
    ReplayError(int lineNumber, const std::string& why);

    int line;
    std::string message;
};

// A recorded or hand-written run: a header and the inputs held from each listed frame on, in
// the text format described in docs/replays.md.
class Replay {
public:
    static constexpr int kVersion = 1;
    // The highest frame a line may name: a day of play at 60 frames a second. A replay plays
    // until its last line, so a larger number would keep a headless run going for ever.
    static constexpr std::int64_t kLastFrame = 24LL * 60 * 60 * 60;

    static Replay parse(std::string_view text);
    static Replay load(const std::string& path);
    std::string serialise() const;

    // The inputs of the line governing frame; its taps only on that line's own frame.
    ReplayInputs inputsAt(std::int64_t frame) const;
    // The frame of the last line, -1 while there is none.
    std::int64_t lastFrame() const;
    // Recording: starts a line only when the inputs differ from what is held (or carry taps).
    // Frames must increase; UI button names must be non-empty, without blanks or '#'. Frames
    // past kLastFrame are not kept: a recording holds the first day of a run.
    void append(std::int64_t frame, ReplayInputs inputs);
    // Ends a recording at frame (at the latest kLastFrame), so the run lasts that long even if
    // nothing changed at the end.
    void finish(std::int64_t frame);

    bool operator==(const Replay&) const = default;

    ReplayHeader header;

private:
    struct Line {
        std::int64_t frame = 0;
        ReplayInputs inputs;

        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines_;
};

// Plays one frame into Input as keys: the directions as arrow keys, space, enter, escape and p as
// those keys, fire1/fire2 as the buttons; only what changed since before is pressed or released,
// so the edges come out as with a real keyboard.
void applyReplayInputs(const ReplayInputs& now, const ReplayInputs& before, Input& input);

// The UI buttons held in before but not in now. Both as a Replay gives them (names sorted, no
// repeats), so a line holding any number of buttons takes one pass.
std::vector<std::string> releasedHolds(const ReplayInputs& now, const ReplayInputs& before);

// The recorder's view of Input's keyboard and gamepad state (the UI layer adds holds and taps).
ReplayInputs sampleHeldInputs(const Input& input);

} // namespace sky
