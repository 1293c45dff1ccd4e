#include "platform/audio_clip_file.hpp"
#include "support/run_command.hpp"
#include "support/test_paths.hpp"
#include "tools/make_sounds/spectrum.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::TempFolder;
using ::testing::HasSubstr;

std::vector<unsigned char> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kRate = 44100;

std::vector<float> sine(double hertz, double amplitude, double seconds = 0.5) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            float(amplitude * std::sin(2.0 * std::numbers::pi * hertz * double(i) / kRate));
    }
    return samples;
}

// The measure that decides whether an encoding may ship must see a change of level where the
// sound is, and only there.
TEST(SoundSpectrumTest, FindsTheChangeInTheOctaveThatCarriesTheSound) {
    const auto mix = [](double lowAmplitude, double highAmplitude) {
        std::vector<float> samples = sine(300.0, lowAmplitude);
        const std::vector<float> high = sine(3000.0, highAmplitude);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] += high[i];
        }
        return samples;
    };
    struct Case {
        std::string what;
        std::vector<float> before;
        std::vector<float> after;
        double decibels;
        double octaveFrom; // negative when every octave changed alike
    };
    const std::vector<Case> cases = {
        {"the same sound", mix(0.5, 0.2), mix(0.5, 0.2), 0.0, -1.0},
        {"half as loud", mix(0.5, 0.2), mix(0.25, 0.1), 6.02, -1.0},
        {"the high tone halved", mix(0.5, 0.2), mix(0.5, 0.1), 6.02, 2000.0},
        {"the low tone halved", mix(0.5, 0.2), mix(0.25, 0.2), 6.02, 250.0},
        // 54 dB under the loudest octave: masked, not compared.
        {"a change far under the sound", mix(0.5, 0.001), mix(0.5, 0.0005), 0.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BandDifference difference =
            largestBandDifference(OctaveSpectrum::measure(c.before, kRate),
                                  OctaveSpectrum::measure(c.after, kRate), 40.0);
        EXPECT_NEAR(difference.decibels, c.decibels, 0.05);
        if (c.octaveFrom >= 0.0) {
            EXPECT_EQ(difference.lowestHertz, c.octaveFrom);
        }
    }
}

test::CommandResult makeSounds(const std::filesystem::path& sources,
                               const std::filesystem::path& output) {
    return test::runShell(test::shellQuoted(test::makeSoundsBinary()) + " " +
                          test::shellQuoted(sources.string()) + " " +
                          test::shellQuoted(output.string()));
}

// The sounds ship compressed, each made the same on every build, and each the length it was
// rendered at, which the game's clip reader finds without a sound device.
TEST(SoundFilesTest, ToolWritesTheSameOggVorbisFileOnEveryRun) {
    TempFolder folder;
    const std::filesystem::path sources = folder.path() / "sounds";
    std::filesystem::create_directories(sources);
    std::ofstream(sources / "cues.txt") << "cue beep\n"
                                           "    layer wave=square note=A4 length=0.5 decay=0.1\n";
    const std::filesystem::path first = folder.path() / "first";
    const std::filesystem::path second = folder.path() / "second";
    const test::CommandResult made = makeSounds(sources, first);
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(makeSounds(sources, second).status, 0);

    EXPECT_THAT(made.out, HasSubstr("spectrum"));
    const std::vector<unsigned char> bytes = bytesOf(first / "beep.ogg");
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
    EXPECT_EQ(bytes, bytesOf(second / "beep.ogg"));
    const std::optional<double> seconds = clipFileSeconds(bytes);
    ASSERT_TRUE(seconds);
    EXPECT_GT(*seconds, 0.5);
    EXPECT_FALSE(std::filesystem::exists(first / "beep.wav"));
}

// What the build made is what the game loads: every sound a compressed file it can read, and no
// file of an older build left behind to grow the install.
TEST(SoundFilesTest, EveryBuiltSoundIsOggVorbisTheGameReads) {
    int sounds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(test::assetDir()) / "sounds")) {
        if (entry.path().filename() == ".made") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().extension(), ".ogg");
        const std::optional<double> seconds = clipFileSeconds(bytesOf(entry.path()));
        ASSERT_TRUE(seconds);
        EXPECT_GT(*seconds, 0.0);
        ++sounds;
    }
    EXPECT_GT(sounds, 0);
}

} // namespace
} // namespace sky
