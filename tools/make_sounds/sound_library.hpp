#pragma once

#include "tools/make_sounds/cue.hpp"
#include "tools/make_sounds/patch_book.hpp"
#include "tools/make_sounds/song.hpp"

#include <string>
#include <vector>

namespace sky {

// Every cue and song of a source folder: each .txt file under it, read in name order. Patches
// are shared by all files; pattern and play blocks belong to the song above them in their file.
class SoundLibrary {
public:
    static SoundLibrary load(const std::string& folder);

    const std::vector<Cue>& cues() const { return cues_; }
    const std::vector<Song>& songs() const { return songs_; }

private:
    void checkNamesDiffer() const;

    PatchBook patches_;
    std::vector<Cue> cues_;
    std::vector<Song> songs_;
};

} // namespace sky
