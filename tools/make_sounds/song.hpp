#pragma once

#include "tools/make_sounds/mix_bus.hpp"
#include "tools/make_sounds/output_settings.hpp"
#include "tools/make_sounds/patch.hpp"
#include "tools/make_sounds/patch_book.hpp"
#include "tools/make_sounds/rendered_sound.hpp"
#include "tools/make_sounds/source_reader.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace sky {

// A music loop: tracks of notes or drum hits on a grid of steps, written as patterns of bars
// and played in a set order. It renders to a whole number of bars that loops without a seam.
class Song {
public:
    // The grid: beats a minute, beats a bar, steps a beat, and how late off-beat steps fall.
    struct Timing {
        double tempo = 120.0;
        double beats = 4.0;
        double steps = 4.0;
        double swing = 0.0;
    };

    // `blocks` starts with the song block, then its pattern and play blocks.
    static Song parse(const std::vector<const SourceBlock*>& blocks, const PatchBook& patches);

    const std::string& name() const { return name_; }
    const SourcePlace& place() const { return place_; }

    RenderedSound render() const;

private:
    enum class StepKind { Hold, Rest, Play };

    // One step of one track: keep sounding, fall silent, or strike notes or hits.
    struct Step {
        StepKind kind = StepKind::Hold;
        // MIDI numbers on a note track, indices into `hits` on a drum track.
        std::vector<int> struck;
    };

    struct Track {
        std::string name;
        SourcePlace place;
        bool drums = false;
        Patch patch;
        std::vector<std::string> hitNames;
        // Each hit may layer several patches, such as a snare's rattle and its body.
        std::vector<std::vector<Patch>> hits;
        double volume = 1.0;
        double wet = 0.0;
    };

    struct Pattern {
        std::string name;
        SourcePlace place;
        int bars = 0;
        // Per track, its bars one after another; a track with fewer bars repeats to fill.
        std::vector<std::vector<std::vector<Step>>> trackBars;
        std::vector<SourcePlace> trackPlaces;
    };

    Song(std::string name, SourcePlace place);

    void parseHeader(const SourceBlock& block, const PatchBook& patches);
    Track parseTrack(const Statement& line, const PatchBook& patches) const;
    void parsePattern(const SourceBlock& block);
    void parsePatternLine(const Statement& line, Pattern& pattern) const;
    std::vector<Step> parseBar(const std::vector<std::string>& tokens, const Track& track,
                               const Statement& line, std::size_t barNumber) const;
    Step parseToken(const std::string& token, const Track& track, const Statement& line) const;
    void parsePlay(const SourceBlock& block);

    int stepsPerBar() const { return static_cast<int>(timing_.beats * timing_.steps); }
    int totalBars() const;
    std::vector<Step> trackSteps(std::size_t track) const;
    double stepSeconds() const;
    std::size_t stepFrame(int step, int totalSteps, std::size_t frames) const;
    // One track alone, unscaled; `voiceCount` runs on across tracks so each voice has its seed.
    MixBus renderTrack(std::size_t track, int totalSteps, std::size_t frames,
                       std::size_t& voiceCount) const;

    std::string name_;
    SourcePlace place_;
    OutputSettings output_;
    Timing timing_;
    std::vector<Track> tracks_;
    std::vector<Pattern> patterns_;
    std::vector<std::size_t> order_;
};

} // namespace sky
