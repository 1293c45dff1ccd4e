/*
 * Loads a folder of sound sources into patches, cues and songs. It works in passes: all files are
 * read into blocks, all patches are defined and checked, and only then are cues and songs parsed
 * against them, so a sound may use a patch from a file that sorts later. A final check compares
 * the names of everything made.
 */
#include "tools/make_sounds/sound_library.hpp"

#include "tools/make_sounds/source_error.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace sky {
namespace {

constexpr std::string_view kSourceExtension = ".txt";

// Names become file names the game asks for, so they keep to one plain alphabet.
bool isPlainName(const std::string& name) {
    // The empty name needs its own test, as all_of is true for an empty range.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code form returns false for a missing folder instead of throwing, so the message
    // below is the one reported.
    if (!std::filesystem::is_directory(folder, error)) {
        throw std::runtime_error(folder.string() + ": no such folder of sound sources");
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == kSourceExtension) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting keeps the order of cues and songs, and which
    // duplicate is reported, the same between runs.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

SoundLibrary SoundLibrary::load(const std::string& folder) {
    std::vector<std::vector<SourceBlock>> files;
    for (const std::filesystem::path& path : sourceFiles(folder)) {
        files.push_back(readSourceBlocks(readSourceText(path.string()), path.string()));
    }
    SoundLibrary library;
    for (const auto& blocks : files) {
        for (const SourceBlock& block : blocks) {
            if (block.kind() == "patch") {
                library.patches_.define(block);
            }
        }
    }
    library.patches_.checkAll();
    for (const auto& blocks : files) {
        // A fresh list per file keeps a pattern at the top of one file from joining the last song
        // of another. The pointers refer to blocks in `files`, which must not change while they
        // are in use.
        std::vector<std::vector<const SourceBlock*>> songBlocks;
        for (const SourceBlock& block : blocks) {
            const std::string& kind = block.kind();
            if (kind == "cue") {
                library.cues_.push_back(Cue::parse(block, library.patches_));
            } else if (kind == "song") {
                songBlocks.push_back({&block});
            } else if (kind == "pattern" || kind == "play") {
                if (songBlocks.empty()) {
                    throw SourceError(block.header.place,
                                      "a " + kind + " belongs under a song in the same file");
                }
                // The block joins the latest song even when a cue or patch stands between them.
                songBlocks.back().push_back(&block);
            }
        }
        for (const auto& song : songBlocks) {
            library.songs_.push_back(Song::parse(song, library.patches_));
        }
    }
    library.checkNamesDiffer();
    return library;
}

// Cues and songs go through one map, so a cue and a song cannot share a name either.
void SoundLibrary::checkNamesDiffer() const {
    std::map<std::string, SourcePlace> seen;
    const auto check = [&](const std::string& name, const SourcePlace& place) {
        if (!isPlainName(name)) {
            throw SourceError(place, "'" + name + "' must be lower case letters, digits and _");
        }
        // emplace leaves an earlier entry in place and returns it, which lets the error point to
        // the first use of the name.
        const auto [existing, added] = seen.emplace(name, place);
        if (!added) {
            throw SourceError(place,
                              "'" + name + "' is already made at " + existing->second.describe());
        }
    };
    for (const Cue& cue : cues_) {
        check(cue.name(), cue.place());
    }
    for (const Song& song : songs_) {
        check(song.name(), song.place());
    }
}

} // namespace sky
