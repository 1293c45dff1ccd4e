/*
 * Follows a replay through its whole life: text is parsed into inputs by frame, written back,
 * built up from a live run and played into an Input. A frame line holds for later frames until the
 * next line replaces it, except for its taps, which last one frame. The recording tests append
 * frames in rising order, finish with the length of the run and parse what was written, so the
 * writer and the parser check each other. Parse errors carry the line they belong to, and frames
 * are limited to Replay::kLastFrame.
 */
#include "platform/input.hpp"
#include "platform/replay.hpp"

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

// The text mixes what a parser must skip, a remark after a value, a comment line and a blank line,
// with what it must keep. The bare 120 at the end has no inputs but sets how long the replay
// lasts.
constexpr std::string_view kWalkJumpPause = R"(skyvale-replay 1
seed 42
level 0          # optional: start level
touch 0
# walk right, jump once, hold the on-screen jump, then pause

0 right
25 right space
26 right
90 hold:Jump
91 tap:Pause
120
)";

ReplayInputs rightOnly() {
    ReplayInputs inputs;
    inputs.right = true;
    return inputs;
}

TEST(ReplayParse, ReadsHeaderAndLines) {
    const Replay replay = Replay::parse(kWalkJumpPause);
    EXPECT_EQ(replay.header, (ReplayHeader{1, 42, 0, false}));
    EXPECT_EQ(replay.lastFrame(), 120);

    ReplayInputs jump = rightOnly();
    jump.space = true;
    ReplayInputs holdJump;
    holdJump.holds = {"Jump"};
    ReplayInputs tapPause;
    tapPause.taps = {"Pause"};
    const std::vector<std::pair<std::int64_t, ReplayInputs>> frames = {
        {-1, {}},          {0, rightOnly()},  {24, rightOnly()}, {25, jump},
        {26, rightOnly()}, {89, rightOnly()}, {90, holdJump},    {91, tapPause},
        {92, {}},          {120, {}},         {5000, {}},
    };
    for (const auto& [frame, expected] : frames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(replay.inputsAt(frame), expected);
    }
}

TEST(ReplayParse, TapsLastOnlyTheirFrameWhileHoldsCarryOn) {
    const Replay replay = Replay::parse("skyvale-replay 1\n"
                                        "10 left hold:Shield hold:Aim tap:Map tap:Bag\n"
                                        "20\n");
    ReplayInputs tapped;
    tapped.left = true;
    // Alphabetical, though the line has Shield before Aim: the order in the text makes no
    // difference.
    tapped.holds = {"Aim", "Shield"};
    tapped.taps = {"Bag", "Map"};
    EXPECT_EQ(replay.inputsAt(10), tapped);
    ReplayInputs held = tapped;
    held.taps.clear();
    EXPECT_EQ(replay.inputsAt(11), held);
    EXPECT_EQ(replay.inputsAt(19), held);
    // A line replaces the whole state, so a bare number lets go of everything.
    EXPECT_EQ(replay.inputsAt(20), ReplayInputs{});
}

TEST(ReplayParse, SerialiseRoundTrips) {
    // The first text loses its comments when written, so replays are compared with each other and
    // not with these texts. The second has the largest unsigned 64-bit number as its seed.
    const std::vector<std::string> texts = {
        std::string(kWalkJumpPause),
        "skyvale-replay 1\nseed 18446744073709551615\ntouch 1\n"
        "0 left right up down space fire1 fire2 enter escape p hold:A hold:B tap:C\n3 tap:C\n4\n",
        "skyvale-replay 1\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Replay replay = Replay::parse(text);
        const std::string written = replay.serialise();
        EXPECT_EQ(Replay::parse(written), replay);
        EXPECT_EQ(Replay::parse(written).serialise(), written);
    }
}

struct ErrorCase {
    std::string text;
    int line;
    std::string_view says;
};

TEST(ReplayParse, ErrorsNameTheLine) {
    const std::vector<ErrorCase> cases = {
        {"", 1, "expected 'skyvale-replay 1'"},
        {"# only a comment\n\n", 1, "expected 'skyvale-replay 1'"},
        {"seed 4\nskyvale-replay 1\n", 1, "expected 'skyvale-replay 1'"},
        {"replay 1\n", 1, "expected 'skyvale-replay 1'"},
        {"\n\nskyvale-replay 2\n", 3, "unsupported replay version"},
        {"skyvale-replay one\n", 1, "bad number"},
        {"skyvale-replay 1\nspeed 2\n", 2, "unknown header line"},
        {"skyvale-replay 1\nseed -3\n", 2, "bad number"},
        {"skyvale-replay 1\nseed 12ab\n", 2, "bad number"},
        {"skyvale-replay 1\nseed\n", 2, "takes one number"},
        {"skyvale-replay 1\nseed 1 2\n", 2, "takes one number"},
        {"skyvale-replay 1\nseed 1\nseed 2\n", 3, "given twice"},
        {"skyvale-replay 1\nlevel x\n", 2, "bad number"},
        {"skyvale-replay 1\ntouch 2\n", 2, "touch must be 0 or 1"},
        {"skyvale-replay 1\n0 right\nseed 3\n", 3, "after the first frame line"},
        {"skyvale-replay 1\n-1 right\n", 2, "bad number"},
        {"skyvale-replay 1\n1.5 right\n", 2, "bad number"},
        {"skyvale-replay 1\n99999999999999999999 right\n", 2, "bad number"},
        {"skyvale-replay 1\n5 right\n# gap\n5 left\n", 4, "does not come after"},
        {"skyvale-replay 1\n5 right\n3 left\n", 3, "does not come after"},
        {"skyvale-replay 1\n0 right jump\n", 2, "unknown input 'jump'"},
        {"skyvale-replay 1\n0 Right\n", 2, "unknown input 'Right'"},
        {"skyvale-replay 1\n0 return\n", 2, "unknown input 'return'"},
        {"skyvale-replay 1\n0 hold:\n", 2, "needs a button name"},
        {"skyvale-replay 1\n0 tap:\n", 2, "needs a button name"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Replay::parse(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const ReplayError& error) {
            EXPECT_EQ(error.line, c.line);
            EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
            EXPECT_NE(std::string(error.what()).find("line " + std::to_string(c.line)),
                      std::string::npos);
        }
    }
}

TEST(ReplayLoad, ReadsAFileAndReportsAMissingOne) {
    const std::string path = testing::TempDir() + "replay_load_test.txt";
    {
        // The block closes the file, so its contents are written out before it is loaded. Binary
        // mode keeps the line ends as given here on each platform.
        std::ofstream file(path, std::ios::binary);
        // If a carriage return were left on, it would become part of the last word of its line,
        // and the input up would not be recognised.
        file << "skyvale-replay 1\r\nseed 9\r\n3 up\r\n";
    }
    const Replay replay = Replay::load(path);
    std::remove(path.c_str());
    EXPECT_EQ(replay.header.seed, 9u);
    EXPECT_TRUE(replay.inputsAt(3).up);

    try {
        Replay::load(path);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const ReplayError& error) {
        // No line of text is at fault when the file cannot be opened, so the line is 0.
        EXPECT_EQ(error.line, 0);
    }
}

TEST(ReplayRecord, AppendKeepsOnlyChangesAndTaps) {
    Replay replay;
    replay.header.seed = 7;
    replay.header.touch = true;
    ReplayInputs tapped = rightOnly();
    tapped.taps = {"Pause"};
    ReplayInputs twoHolds;
    twoHolds.holds = {"B", "A"};
    ReplayInputs sameHoldsOtherOrder;
    sameHoldsOtherOrder.holds = {"A", "B"};
    // Frames 2 and 6 repeat the state before them, 6 with its holds in another order, and give no
    // line. Frame 4 needs none either: it differs from 3 only by the tap, which ends by itself.
    const std::vector<ReplayInputs> perFrame = {
        {}, rightOnly(), rightOnly(), tapped, rightOnly(), twoHolds, sameHoldsOtherOrder, {},
    };
    for (std::size_t frame = 0; frame < perFrame.size(); ++frame) {
        replay.append(static_cast<std::int64_t>(frame), perFrame[frame]);
    }
    // Finishing at 10 adds a bare last line, as nothing is pressed from 7 on. The later finish at
    // 9 lies before it and changes nothing.
    replay.finish(10);
    replay.finish(9);

    EXPECT_EQ(replay.serialise(), "skyvale-replay 1\n"
                                  "seed 7\n"
                                  "touch 1\n"
                                  "1 right\n"
                                  "3 right tap:Pause\n"
                                  "5 hold:A hold:B\n"
                                  "7\n"
                                  "10\n");
    EXPECT_EQ(Replay::parse(replay.serialise()), replay);
    EXPECT_EQ(replay.inputsAt(4), rightOnly());
}

TEST(ReplayRecord, AppendRefusesWhatCannotBeWrittenBack) {
    Replay replay;
    EXPECT_THROW(replay.append(-1, rightOnly()), std::invalid_argument);
    replay.append(4, rightOnly());
    EXPECT_THROW(replay.append(4, {}), std::invalid_argument);
    EXPECT_THROW(replay.append(2, {}), std::invalid_argument);
    // None of these could be read back as a name: an empty one is a parse error, a space splits
    // the word and a # starts a comment.
    for (const std::string name : {"", "two words", "a#b"}) {
        SCOPED_TRACE(name);
        ReplayInputs holding;
        holding.holds = {name};
        EXPECT_THROW(replay.append(8, holding), std::invalid_argument);
        ReplayInputs tapping;
        tapping.taps = {name};
        EXPECT_THROW(replay.append(8, tapping), std::invalid_argument);
    }
    // The refused calls, some of them for frame 8, leave nothing behind.
    EXPECT_EQ(replay.lastFrame(), 4);
}

// What a frame of the game reads from the controls a replay drives.
struct Reading {
    // Three answers for each control: held, went down this frame, went up this frame.
    std::array<bool, 3> arrowLeft, arrowRight, arrowUp, space, enter, escape, p, fire1, fire2;
    float horizontal, vertical;
    bool operator==(const Reading&) const = default;
};

std::array<bool, 3> keyEdges(const Input& input, std::string_view key) {
    return {input.GetKey(key), input.GetKeyDown(key), input.GetKeyUp(key)};
}

std::array<bool, 3> buttonEdges(const Input& input, std::string_view button) {
    return {input.GetButton(button), input.GetButtonDown(button), input.GetButtonUp(button)};
}

Reading read(const Input& input) {
    // Values are placed by position, so this order must stay that of the members in Reading.
    return {
        keyEdges(input, "left"),        keyEdges(input, "right"),    keyEdges(input, "up"),
        keyEdges(input, "space"),       keyEdges(input, "return"),   keyEdges(input, "escape"),
        keyEdges(input, "p"),           buttonEdges(input, "Fire1"), buttonEdges(input, "Fire2"),
        input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")};
}

TEST(ReplayPlayback, RecordedKeysReplayWithTheSameEdges) {
    struct Change {
        std::int64_t frame;
        std::string_view key;
        bool down;
    };
    // "j" and "left alt" come back as Fire1 and Fire2, the gamepad's A as space and its Start as
    // escape.
    const std::vector<Change> changes = {
        {1, "right", true},    {3, "space", true},    {4, "space", false},    {4, "j", true},
        {5, "up", true},       {6, "j", false},       {6, "right", false},    {6, "left", true},
        {7, "left alt", true}, {9, "left", false},    {9, "left alt", false}, {9, "up", false},
        {10, "return", true},  {11, "return", false}, {11, "escape", true},   {12, "escape", false},
        {12, "p", true},       {13, "p", false},      {13, "return", true},   {14, "return", false},
    };
    // The last change is on frame 14, so frame 15 also checks that its edge is gone again.
    constexpr std::int64_t kFrames = 16;

    Input live;
    Replay recording;
    std::vector<Reading> liveReadings;
    for (std::int64_t frame = 0; frame < kFrames; ++frame) {
        // The frame begins before its keys change and is read after, in both loops, so an edge
        // shows in the frame that made it.
        live.beginFrame();
        for (const Change& change : changes) {
            if (change.frame == frame) {
                const Device from = change.key == "space" || change.key == "escape"
                                        ? Device::Gamepad
                                        : Device::KeyboardMouse;
                live.setKey(change.key, change.down, from);
            }
        }
        liveReadings.push_back(read(live));
        recording.append(frame, sampleHeldInputs(live));
    }
    recording.finish(kFrames);

    // Playback starts from the written text, so a state lost in writing would show up as a
    // different reading.
    const Replay replay = Replay::parse(recording.serialise());
    Input played;
    ReplayInputs before;
    for (std::int64_t frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        played.beginFrame();
        const ReplayInputs now = replay.inputsAt(frame);
        // The inputs of the frame before are needed too, to tell what is no longer held, so before
        // is updated only after this call.
        applyReplayInputs(now, before, played);
        before = now;
        EXPECT_EQ(read(played), liveReadings[static_cast<std::size_t>(frame)]);
    }
}

// A replay does not toggle the full screen, and Return alone would press the focused button.
TEST(ReplayPlayback, AltReturnIsNotRecordedAsEnter) {
    Input input;
    input.setKey("return", true);
    ReplayInputs expected;
    expected.enter = true;
    EXPECT_EQ(sampleHeldInputs(input), expected);
    // Left Alt counts as Fire2, so that is still sampled; only enter is taken out while both are
    // held.
    input.setKey("left alt", true);
    expected.enter = false;
    expected.fire2 = true;
    EXPECT_EQ(sampleHeldInputs(input), expected);
}

// A frame line's holds, one after another; what the second lets go of.
struct HoldChange {
    // Both strings are what follows the frame number on a line, and an empty one gives a bare
    // line. Released names are expected in alphabetical order.
    std::string before;
    std::string now;
    std::vector<std::string> released;
};

TEST(ReplayPlayback, ReleasedHoldsAreThoseOfTheLineBeforeMissingNow) {
    // The last case shows that a tap of A does not keep a hold of A alive: both holds are
    // released.
    const std::vector<HoldChange> changes = {
        {"", "hold:A", {}},
        {"hold:A", "", {"A"}},
        {"hold:A hold:B", "hold:B", {"A"}},
        {"hold:C hold:A hold:B", "hold:D hold:C hold:A", {"B"}},
        {"hold:A hold:B", "hold:B hold:A right", {}},
        {"hold:B hold:A", "tap:A", {"A", "B"}},
    };
    for (const HoldChange& change : changes) {
        SCOPED_TRACE(change.before + " -> " + change.now);
        const Replay replay =
            Replay::parse("skyvale-replay 1\n0 " + change.before + "\n1 " + change.now + "\n");
        EXPECT_EQ(releasedHolds(replay.inputsAt(1), replay.inputsAt(0)), change.released);
    }
}

// One pass over the names, however many a line holds: a line of 300,000 holds is let go of in
// a moment, frame after frame.
TEST(ReplayPlayback, ALineOfManyHoldsIsLetGoOfInOnePass) {
    // Looking through one whole list for each name of the other could take 300,000 * 300,000, or
    // 90 billion, comparisons.
    constexpr int kHolds = 300'000;
    std::string held = "0";
    std::string half = "1";
    for (int i = 0; i < kHolds; ++i) {
        held += " hold:B" + std::to_string(i);
        if (i % 2 == 0) {
            half += " hold:B" + std::to_string(i);
        }
    }
    const Replay replay = Replay::parse("skyvale-replay 1\n" + held + "\n" + half + "\n2\n");
    EXPECT_TRUE(releasedHolds(replay.inputsAt(0), replay.inputsAt(0)).empty());
    EXPECT_EQ(releasedHolds(replay.inputsAt(1), replay.inputsAt(0)).size(), kHolds / 2);
    EXPECT_EQ(releasedHolds(replay.inputsAt(2), replay.inputsAt(1)).size(), kHolds / 2);
}

// A replay plays until its last line, so the frames it may name stop at a day of play.
TEST(ReplayLimits, FramesUpToTheLastAreReadAndLaterOnesRefusedWithTheirLine) {
    // The third number is the largest that a signed 64-bit value holds. It can still be read as a
    // number, so it is refused for being past the limit.
    const std::vector<std::pair<std::string, bool>> lastLines = {
        {std::to_string(Replay::kLastFrame), true},
        {std::to_string(Replay::kLastFrame + 1), false},
        {"9223372036854775807", false},
    };
    for (const auto& [frame, read] : lastLines) {
        SCOPED_TRACE(frame);
        const std::string text = "skyvale-replay 1\n0 right\n" + frame + " left\n";
        if (read) {
            EXPECT_EQ(Replay::parse(text).lastFrame(), Replay::kLastFrame);
            continue;
        }
        try {
            Replay::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const ReplayError& error) {
            EXPECT_EQ(error.line, 3);
            EXPECT_NE(error.message.find("past frame " + std::to_string(Replay::kLastFrame)),
                      std::string::npos)
                << error.message;
        }
    }
}

// What a recording writes must play back, so a run longer than that keeps its first day.
TEST(ReplayLimits, ARecordingKeepsTheFramesAReplayMayName) {
    Replay recording;
    recording.append(0, rightOnly());
    recording.append(Replay::kLastFrame, {});
    ReplayInputs tapped;
    tapped.taps = {"Pause"};
    // Past the limit, append neither throws nor records: with this frame in it, the written
    // recording could not be parsed.
    recording.append(Replay::kLastFrame + 1, tapped);
    recording.finish(Replay::kLastFrame + 60);
    EXPECT_EQ(recording.lastFrame(), Replay::kLastFrame);
    EXPECT_EQ(Replay::parse(recording.serialise()), recording);

    Replay shortRun;
    shortRun.append(0, rightOnly());
    // Nothing was appended near the limit here, so finish itself must cut the length down to it.
    shortRun.finish(Replay::kLastFrame + 60);
    EXPECT_EQ(shortRun.lastFrame(), Replay::kLastFrame) << "a run that went past the last frame";
}

TEST(ReplayPlayback, SampleReadsDirectionsFromTheAxes) {
    Input input;
    // The key a shows up as left through the horizontal axis, just as a stick at -0.8 on the
    // vertical one shows up as down.
    input.setKey("a", true);
    input.setAxisSource("Vertical", Device::Gamepad, -0.8f);
    ReplayInputs expected;
    expected.left = true;
    expected.down = true;
    EXPECT_EQ(sampleHeldInputs(input), expected);
    // The two keys pull the axis both ways, so right stays false in the expected inputs as well.
    input.setKey("right", true);
    expected.left = false;
    EXPECT_EQ(sampleHeldInputs(input), expected) << "left and right held together cancel";
}

} // namespace
} // namespace sky
