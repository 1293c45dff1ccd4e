/*
 * Parses a song from its source blocks and renders it to one looping sound. Parsing runs in a
 * fixed order: the header sets the timing and the tracks, patterns are checked against both, and
 * play lines turn pattern names into `order_`, a list of indices into `patterns_`. Rendering
 * flattens that order into one row of steps per track, turns the steps into voices on a bus for
 * that track, then mixes the buses, adds the echo and masters the result. Tracks are matched by
 * index throughout, so `tracks_` must not change once the first pattern is parsed.
 */
#include "tools/make_sounds/song.hpp"

#include "tools/make_sounds/echo.hpp"
#include "tools/make_sounds/mastering.hpp"
#include "tools/make_sounds/mix_bus.hpp"
#include "tools/make_sounds/note_name.hpp"
#include "tools/make_sounds/number_field.hpp"
#include "tools/make_sounds/source_error.hpp"
#include "tools/make_sounds/voice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sky {
namespace {

constexpr int kSongRate = 22050;
constexpr double kSecondsPerMinute = 60.0;
// Limits a single play word only; naming the pattern again plays it further.
constexpr int kMostRepeats = 64;
// Music sits a few decibels under the cues, which must cut through it.
constexpr LevelTarget kMusicLevel{-18.0, false};

// The limits shape the grid: 16 beats of 8 steps make at most 128 steps a bar, and swing stops at
// half a step, so a late odd step still falls before the even step after it.
const NumberField<Song::Timing> kTimingFields[] = {
    {"tempo", &Song::Timing::tempo, 40.0, 240.0},
    {"beats", &Song::Timing::beats, 1.0, 16.0, true},
    {"steps", &Song::Timing::steps, 1.0, 8.0, true},
    {"swing", &Song::Timing::swing, 0.0, 0.5},
};

// Lists the step counts a bar may be written with, for parseBar's error: 12 gives "1, 2, 3, 4, 6,
// 12".
std::string joinedDivisors(int stepsPerBar) {
    std::string text;
    for (int count = 1; count <= stepsPerBar; ++count) {
        if (stepsPerBar % count == 0) {
            text += (text.empty() ? "" : ", ") + std::to_string(count);
        }
    }
    return text;
}

} // namespace

// `name_` is declared before `output_`, so it is already filled when `output_` is built from it;
// reordering the members would break that.
Song::Song(std::string name, SourcePlace place)
    : name_(std::move(name)), place_(std::move(place)), output_(name_, kSongRate) {}

// `blocks` must not be empty, since its first entry is taken as the song block. The later blocks
// are handled in source order, so a pattern has to stand before the play line that names it.
Song Song::parse(const std::vector<const SourceBlock*>& blocks, const PatchBook& patches) {
    const Statement& header = blocks.front()->header;
    Song song(header.name(), header.place);
    song.parseHeader(*blocks.front(), patches);
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i]->kind() == "pattern") {
            song.parsePattern(*blocks[i]);
        } else {
            song.parsePlay(*blocks[i]);
        }
    }
    if (song.order_.empty()) {
        throw SourceError(header.place, "song '" + song.name_ + "' has no play line");
    }
    return song;
}

void Song::parseHeader(const SourceBlock& block, const PatchBook& patches) {
    // Words 0 and 1 are the block's kind and name, so settings start at word 2. Setting lines in
    // the body have no such lead and are read from word 0.
    std::vector<Setting> settings = Setting::parseAll(block.header, 2);
    for (const Statement& line : block.body) {
        const std::string& first = line.words.front();
        if (first == "track" || first == "drums") {
            Track track = parseTrack(line, patches);
            for (const Track& other : tracks_) {
                // Pattern lines find their track by name and take the first match, so a second
                // track of the same name could never be reached.
                if (other.name == track.name) {
                    throw SourceError(line.place, "track '" + track.name +
                                                      "' is already defined at " +
                                                      other.place.describe());
                }
            }
            tracks_.push_back(std::move(track));
            continue;
        }
        const std::vector<Setting> more = Setting::parseAll(line, 0);
        settings.insert(settings.end(), more.begin(), more.end());
    }
    // Settings from the header line come first and those of the body follow in source order. A key
    // is offered to the timing table, then to the output settings, and throws if neither takes it.
    for (const Setting& setting : settings) {
        if (!applyNumberField(timing_, kTimingFields, setting) && !output_.apply(setting)) {
            setting.fail("unknown song setting '" + setting.key() + "'");
        }
    }
    if (tracks_.empty()) {
        throw SourceError(block.header.place, "song '" + name_ + "' has no track");
    }
}

// Volume and wet are picked out first, so neither can serve as a drum hit's name. What remains
// names hits on a drum track and patch settings on a note track.
Song::Track Song::parseTrack(const Statement& line, const PatchBook& patches) const {
    Track track{line.name(), line.place, line.words.front() == "drums", {}, {}, {}, 1.0, 0.0};
    std::vector<Setting> patchSettings;
    for (const Setting& setting : Setting::parseAll(line, 2)) {
        if (setting.key() == "volume") {
            track.volume = setting.number(0.0, 4.0);
        } else if (setting.key() == "wet") {
            track.wet = setting.number(0.0, 1.0);
        } else if (track.drums) {
            // `hitNames` and `hits` grow together, so a position found in one is valid in the
            // other; parseToken and renderTrack rely on this. A value such as a+b makes one hit of
            // two layers.
            track.hitNames.push_back(setting.key());
            std::vector<Patch> layers;
            for (const std::string& name : splitList(setting.value(), '+')) {
                layers.push_back(patches.make({Setting("patch", name, line.place)}, line.place));
            }
            track.hits.push_back(std::move(layers));
        } else {
            patchSettings.push_back(setting);
        }
    }
    if (track.drums && track.hits.empty()) {
        throw SourceError(line.place, "drums '" + track.name + "' name no hits: HIT=PATCH ...");
    }
    track.patch = patches.make(patchSettings, line.place);
    return track;
}

void Song::parsePattern(const SourceBlock& block) {
    const Statement& header = block.header;
    if (header.words.size() != 2) {
        throw SourceError(header.place, "a pattern line reads: pattern NAME");
    }
    for (const Pattern& other : patterns_) {
        if (other.name == header.words[1]) {
            throw SourceError(header.place, "pattern '" + other.name + "' is already defined at " +
                                                other.place.describe());
        }
    }
    Pattern pattern{header.words[1], header.place, 0, {}, {}};
    // Sizing by track gives even a track the pattern leaves out an entry. Its empty list of bars
    // later plays as rests.
    pattern.trackBars.resize(tracks_.size());
    pattern.trackPlaces.resize(tracks_.size());
    for (const Statement& line : block.body) {
        parsePatternLine(line, pattern);
    }
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        // The longest track sets the pattern's length.
        pattern.bars = std::max(pattern.bars, static_cast<int>(pattern.trackBars[t].size()));
    }
    if (pattern.bars == 0) {
        throw SourceError(header.place, "pattern '" + pattern.name + "' has no bars");
    }
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        const int bars = static_cast<int>(pattern.trackBars[t].size());
        // Shorter tracks must fit a whole number of times: in a pattern of 4 bars, tracks of 1, 2
        // or 4 bars pass and one of 3 throws. Tracks without bars are exempt, which also keeps the
        // remainder from dividing by zero.
        if (bars > 0 && pattern.bars % bars != 0) {
            throw SourceError(pattern.trackPlaces[t],
                              "'" + tracks_[t].name + "' has " + std::to_string(bars) +
                                  " bars, which do not repeat evenly to the pattern's " +
                                  std::to_string(pattern.bars));
        }
    }
    patterns_.push_back(std::move(pattern));
}

void Song::parsePatternLine(const Statement& line, Pattern& pattern) const {
    const auto track = std::find_if(tracks_.begin(), tracks_.end(),
                                    [&](const Track& t) { return t.name == line.words.front(); });
    if (track == tracks_.end()) {
        throw SourceError(line.place,
                          "song '" + name_ + "' has no track '" + line.words.front() + "'");
    }
    const auto index = static_cast<std::size_t>(track - tracks_.begin());
    // The place stays at the line that gave the track its first bar, while further lines for the
    // same track append more bars.
    if (pattern.trackBars[index].empty()) {
        pattern.trackPlaces[index] = line.place;
    }
    std::vector<std::string> tokens;
    // The loop runs one past the last word so that the final bar is stored without a closing |.
    // Bars without tokens are skipped, so "| C4 . | E4 . |" gives two bars.
    for (std::size_t w = 1; w <= line.words.size(); ++w) {
        if (w < line.words.size() && line.words[w] != "|") {
            // A | stuck to a word would otherwise be swallowed into a token and the bar line lost.
            if (line.words[w].find('|') != std::string::npos) {
                throw SourceError(line.place,
                                  "write | with spaces around it, got '" + line.words[w] + "'");
            }
            tokens.push_back(line.words[w]);
        } else if (!tokens.empty()) {
            pattern.trackBars[index].push_back(
                parseBar(tokens, *track, line, pattern.trackBars[index].size() + 1));
            tokens.clear();
        }
    }
}

std::vector<Song::Step> Song::parseBar(const std::vector<std::string>& tokens, const Track& track,
                                       const Statement& line, std::size_t barNumber) const {
    const int perBar = stepsPerBar();
    const int count = static_cast<int>(tokens.size());
    // `count` is at least 1 because parsePatternLine passes no empty bar. The tokens must divide
    // the bar evenly so that they land on whole steps.
    if (perBar % count != 0) {
        throw SourceError(line.place, "bar " + std::to_string(barNumber) + " of '" + track.name +
                                          "' has " + std::to_string(count) +
                                          " steps; a bar of this song takes " +
                                          joinedDivisors(perBar));
    }
    // Steps start out as Hold, so the gaps between tokens prolong the token before them. With 16
    // steps and 4 tokens the span is 4, and the tokens land on steps 0, 4, 8 and 12.
    std::vector<Step> steps(static_cast<std::size_t>(perBar));
    const int span = perBar / count;
    for (int i = 0; i < count; ++i) {
        steps[static_cast<std::size_t>(i * span)] =
            parseToken(tokens[static_cast<std::size_t>(i)], track, line);
    }
    return steps;
}

Song::Step Song::parseToken(const std::string& token, const Track& track,
                            const Statement& line) const {
    if (token == ".") {
        return {StepKind::Hold, {}};
    }
    if (token == "-") {
        return {StepKind::Rest, {}};
    }
    Step step{StepKind::Play, {}};
    // splitList returns at least one piece, so a Play step always has something in `struck`;
    // renderTrack reads its first entry without checking.
    for (const std::string& piece : splitList(token, '+')) {
        if (track.drums) {
            const auto hit = std::find(track.hitNames.begin(), track.hitNames.end(), piece);
            if (hit == track.hitNames.end()) {
                throw SourceError(line.place,
                                  "'" + piece + "' is no hit of drums '" + track.name + "'");
            }
            step.struck.push_back(static_cast<int>(hit - track.hitNames.begin()));
        } else if (const std::optional<int> note = noteNumber(piece)) {
            step.struck.push_back(*note);
        } else {
            throw SourceError(line.place, "'" + piece + "' is not a note such as C4, F#3 or Bb2");
        }
    }
    return step;
}

void Song::parsePlay(const SourceBlock& block) {
    std::vector<Statement> lines{block.header};
    // Dropping the word play makes the header line read like the body lines, so patterns may be
    // listed on either.
    lines.front().words.erase(lines.front().words.begin());
    lines.insert(lines.end(), block.body.begin(), block.body.end());
    for (const Statement& line : lines) {
        for (const std::string& word : line.words) {
            const std::size_t star = word.find('*');
            // Without a star the whole word is the name, as substr then runs to the end.
            const std::string name = word.substr(0, star);
            int repeats = 1;
            if (star != std::string::npos) {
                repeats =
                    Setting("repeats", word.substr(star + 1), line.place).whole(1, kMostRepeats);
            }
            const auto found = std::find_if(patterns_.begin(), patterns_.end(),
                                            [&](const Pattern& p) { return p.name == name; });
            if (found == patterns_.end()) {
                throw SourceError(line.place, "song '" + name_ + "' has no pattern '" + name +
                                                  "' (patterns come before play)");
            }
            // Repeats are stored one by one: "a*3 b" adds a's index three times and then b's.
            // Indices stay valid when `patterns_` grows, and a further play block continues the
            // same order.
            order_.insert(order_.end(), static_cast<std::size_t>(repeats),
                          static_cast<std::size_t>(found - patterns_.begin()));
        }
    }
}

int Song::totalBars() const {
    int bars = 0;
    for (std::size_t pattern : order_) {
        bars += patterns_[pattern].bars;
    }
    return bars;
}

// Gives exactly totalBars() times stepsPerBar() steps for any track, which is why renderTrack can
// index them up to `totalSteps`.
std::vector<Song::Step> Song::trackSteps(std::size_t track) const {
    std::vector<Step> steps;
    for (std::size_t index : order_) {
        const Pattern& pattern = patterns_[index];
        const auto& bars = pattern.trackBars[track];
        for (int bar = 0; bar < pattern.bars; ++bar) {
            // Rests rather than holds fill a pattern that leaves the track out, so a note from the
            // pattern before ends here instead of sounding on.
            if (bars.empty()) {
                steps.insert(steps.end(), static_cast<std::size_t>(stepsPerBar()),
                             Step{StepKind::Rest, {}});
                continue;
            }
            // A track with fewer bars starts over: 2 bars in a pattern of 4 play as 0, 1, 0, 1.
            const auto& source = bars[static_cast<std::size_t>(bar) % bars.size()];
            steps.insert(steps.end(), source.begin(), source.end());
        }
    }
    return steps;
}

// At a tempo of 120 with 4 steps a beat, 60 / 120 / 4 gives 0.125 seconds.
double Song::stepSeconds() const {
    return kSecondsPerMinute / timing_.tempo / timing_.steps;
}

// Counts from the start of the song rather than adding up rounded steps, so rounding does not
// build up. At 0.125 seconds a step and 22050 frames a second, step 1 falls on frame 2756, or on
// 4134 with a swing of 0.5. The end of the song returns `frames` itself, so swing cannot push it
// past the loop.
std::size_t Song::stepFrame(int step, int totalSteps, std::size_t frames) const {
    if (step >= totalSteps) {
        return frames;
    }
    const double late = step % 2 == 1 ? timing_.swing : 0.0;
    return static_cast<std::size_t>(std::lround((step + late) * stepSeconds() * output_.rate));
}

MixBus Song::renderTrack(std::size_t t, int totalSteps, std::size_t frames,
                         std::size_t& voiceCount) const {
    const int rate = output_.sampleRate();
    const Track& track = tracks_[t];
    const std::vector<Step> steps = trackSteps(t);
    MixBus bus(frames, true);
    for (int start = 0; start < totalSteps; ++start) {
        const Step& step = steps[static_cast<std::size_t>(start)];
        // A Hold met here was either counted into the note before it or follows a rest or the
        // song's start, where there is nothing to prolong.
        if (step.kind != StepKind::Play) {
            continue;
        }
        int end = start + 1;
        // The note lasts until the next Play or Rest, or the end of the song: a Play at step 0
        // with holds on 1 to 3 ends at step 4. It is not carried across the loop's seam.
        while (end < totalSteps && steps[static_cast<std::size_t>(end)].kind == StepKind::Hold) {
            ++end;
        }
        const std::size_t startFrame = stepFrame(start, totalSteps, frames);
        // Measuring between swung frames lets the length follow the swing, so a note that starts
        // late on an odd step still ends where the next step begins.
        const double span =
            static_cast<double>(stepFrame(end, totalSteps, frames) - startFrame) / rate;
        const auto playNote = [&](const Patch& patch, double frequency, std::vector<int> arp,
                                  double held) {
            Voice voice(patch, {frequency, std::move(arp), patch.holdSeconds(held)}, rate,
                        output_.voiceSeed(voiceCount++));
            bus.play(voice, startFrame);
        };
        if (track.drums) {
            // Hits are struck, like a cue's layers: the next step does not choke them.
            for (int hit : step.struck) {
                for (const Patch& patch : track.hits[static_cast<std::size_t>(hit)]) {
                    playNote(patch, patch.note, patch.arp, patch.attack + patch.decay);
                }
            }
        } else if (track.patch.arpChord && step.struck.size() > 1) {
            // A chord on an arpeggio patch is one voice running through its notes.
            std::vector<int> arp;
            for (int note : step.struck) {
                // Offsets are taken from the first note written, which also sets the frequency:
                // notes 60, 64 and 67 become 0, 4 and 7.
                arp.push_back(note - step.struck.front());
            }
            playNote(track.patch, noteFrequency(step.struck.front()), arp, span);
        } else {
            for (int note : step.struck) {
                playNote(track.patch, noteFrequency(note), track.patch.arp, span);
            }
        }
    }
    return bus;
}

RenderedSound Song::render() const {
    const int rate = output_.sampleRate();
    const int totalSteps = totalBars() * stepsPerBar();
    // Rounded once over the whole song. One bar of 16 steps at 0.125 seconds and 22050 frames a
    // second makes 44100 frames.
    const auto frames = static_cast<std::size_t>(std::lround(totalSteps * stepSeconds() * rate));
    MixBus mix(frames, true);
    MixBus sends(frames, true);
    // Lives outside the loop so that voice numbers run on from one track to the next.
    std::size_t voiceCount = 0;
    for (std::size_t t = 0; t < tracks_.size(); ++t) {
        const MixBus trackBus = renderTrack(t, totalSteps, frames, voiceCount);
        mix.mixIn(trackBus, static_cast<float>(tracks_[t].volume));
        // The send follows the track's volume: a volume of 0.5 with a wet of 0.4 feeds the echo at
        // 0.2, so turning a track down turns its echo down too.
        sends.mixIn(trackBus, static_cast<float>(tracks_[t].volume * tracks_[t].wet));
    }
    // The delay is counted in steps, so echoes keep to the tempo: 3 steps of 0.125 seconds at
    // 22050 frames a second come to 8269 frames. With a delay of 0 the sends are dropped and the
    // wet settings have no effect.
    if (output_.delay > 0.0) {
        Echo(static_cast<std::size_t>(std::lround(output_.delay * stepSeconds() * rate)),
             output_.feedback, output_.tone, rate)
            .apply(sends);
        mix.mixIn(sends, 1.0f);
    }
    // Mastering comes after the echo is mixed in, so the level is set on everything that will be
    // heard.
    masterBus(mix, rate, kMusicLevel, output_.gain);
    char detail[64];
    std::snprintf(detail, sizeof detail, "%d bars at %g bpm", totalBars(), timing_.tempo);
    // The samples are moved out of `mix`, so nothing may read it after this.
    return {name_, std::move(mix.samples()), rate, true, detail};
}

} // namespace sky
