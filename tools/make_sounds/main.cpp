// make_sounds SOURCES OUTPUT: renders every cue and song of the text sources under SOURCES into
// OUTPUT/<name>.ogg, printing each file's length, levels and size so they can be checked by eye.
#include "tools/make_sounds/ogg_file.hpp"
#include "tools/make_sounds/rendered_sound.hpp"
#include "tools/make_sounds/sound_levels.hpp"
#include "tools/make_sounds/sound_library.hpp"
#include "tools/make_sounds/spectrum.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr int kUsageError = 2;

// Vorbis quality from -0.1 to 1. Cues are short and sharp, so they keep more; music is long and
// sits under the cues.
constexpr float kCueQuality = 0.6f;
constexpr float kMusicQuality = 0.2f;
// No band that carries the sound may move by more than this through the encoding: a change of
// level the ear takes for none. Bands this far under the loudest are masked and not compared.
constexpr double kAudibleBandChange = 1.0;
constexpr double kComparedBands = 40.0;
constexpr double kBytesPerKibibyte = 1024.0;

// FNV-1a of the name: each file's stream has a serial of its own, the same on every build.
std::uint32_t serialOf(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// Reads the file back as the game will, and refuses it when it would not sound as rendered.
sky::BandDifference checkOgg(const std::string& path, const sky::RenderedSound& sound) {
    const sky::DecodedSound decoded = sky::readOgg(path);
    if (decoded.sampleRate != sound.sampleRate || decoded.samples.size() != sound.samples.size()) {
        throw std::runtime_error(path + ": decodes to another rate or length than was rendered");
    }
    const sky::BandDifference change = sky::largestBandDifference(
        sky::OctaveSpectrum::measure(sound.samples, sound.sampleRate),
        sky::OctaveSpectrum::measure(decoded.samples, decoded.sampleRate), kComparedBands);
    if (change.decibels > kAudibleBandChange) {
        throw std::runtime_error(path + ": the encoding moves the octave from " +
                                 std::to_string(std::lround(change.lowestHertz)) + " Hz by " +
                                 std::to_string(change.decibels) + " dB");
    }
    return change;
}

// How far the loop jumps from its last sample to its first, against its usual sample-to-sample
// step: near 1 or below means the seam cannot be heard.
double seamRatio(const std::vector<float>& samples) {
    if (samples.size() < 2) {
        return 0.0;
    }
    double total = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        total += std::abs(samples[i] - samples[i - 1]);
    }
    const double usual = total / double(samples.size() - 1);
    return usual > 0.0 ? std::abs(samples.front() - samples.back()) / usual : 0.0;
}

void writeAndReport(const sky::RenderedSound& sound, const std::filesystem::path& folder) {
    const std::string path = (folder / (sound.name + ".ogg")).string();
    sky::writeOgg(path, sound.samples, sound.sampleRate, sound.loops ? kMusicQuality : kCueQuality,
                  serialOf(sound.name));
    const sky::BandDifference change = checkOgg(path, sound);
    const sky::SoundLevels levels = sky::SoundLevels::measure(sound.samples, sound.sampleRate);
    std::printf("  %-12s %6.3f s %5d Hz  peak %6.1f dB  rms %6.1f dB  loudest %6.1f dB",
                sound.name.c_str(), double(sound.samples.size()) / sound.sampleRate,
                sound.sampleRate, sky::toDecibels(levels.peak), sky::toDecibels(levels.rms),
                sky::toDecibels(levels.loudest));
    std::printf("  %6.1f KiB  spectrum %4.2f dB at %5.0f Hz",
                double(std::filesystem::file_size(path)) / kBytesPerKibibyte, change.decibels,
                change.lowestHertz);
    if (sound.loops) {
        std::printf("  seam %.2f  %s", seamRatio(sound.samples), sound.detail.c_str());
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sounds SOURCE_FOLDER OUTPUT_FOLDER\n");
        return kUsageError;
    }
    const auto began = std::chrono::steady_clock::now();
    try {
        const sky::SoundLibrary library = sky::SoundLibrary::load(argv[1]);
        const std::filesystem::path output = argv[2];
        std::filesystem::create_directories(output);
        for (const sky::Cue& cue : library.cues()) {
            writeAndReport(cue.render(), output);
        }
        for (const sky::Song& song : library.songs()) {
            writeAndReport(song.render(), output);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        std::printf("make_sounds: %zu cues and %zu songs in %.2f s\n", library.cues().size(),
                    library.songs().size(), took.count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sounds: %s\n", error.what());
        return 1;
    }
    return 0;
}
