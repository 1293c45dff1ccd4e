// make_sounds SOURCES OUTPUT: renders every cue and song of the text sources under SOURCES into
// OUTPUT/<name>.wav, printing each file's length and levels so they can be checked by eye.
#include "tools/make_sounds/rendered_sound.hpp"
#include "tools/make_sounds/sound_levels.hpp"
#include "tools/make_sounds/sound_library.hpp"
#include "tools/make_sounds/wav_file.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

constexpr int kUsageError = 2;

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
    const std::string path = (folder / (sound.name + ".wav")).string();
    sky::writeWav(path, sound.samples, sound.sampleRate);
    sky::checkWav(path, sound.samples, sound.sampleRate);
    const sky::SoundLevels levels = sky::SoundLevels::measure(sound.samples, sound.sampleRate);
    std::printf("  %-12s %6.3f s %5d Hz  peak %6.1f dB  rms %6.1f dB  loudest %6.1f dB",
                sound.name.c_str(), double(sound.samples.size()) / sound.sampleRate,
                sound.sampleRate, sky::toDecibels(levels.peak), sky::toDecibels(levels.rms),
                sky::toDecibels(levels.loudest));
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
