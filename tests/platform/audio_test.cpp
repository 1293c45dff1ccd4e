/*
 * Checks the audio device in four setups: simulated, simulated with clip files on disk, real
 * playback through SDL's dummy driver, and a device whose driver cannot open. In the simulated and
 * failed setups advance() moves the sound along, so a test plays a clip on a source and counts
 * fixed frames until isPlaying() turns false. The real setup is timed by the device itself, so its
 * tests look at states and counters rather than lengths. Each test has a device of its own, which
 * must be closed before another test can open the mixer.
 */
#include "platform/asset_files.hpp"
#include "platform/audio_clip_file.hpp"
#include "platform/audio_device.hpp"
#include "platform/game_time.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sky {
namespace {

constexpr int kRate = 44100;
// The frame counts expected below rest on a step of 1/60 s: one frame is 735 samples at kRate, and
// half a second is 30 frames.
constexpr float kFrame = GameTime::kFixedDeltaTime;
// Ends the count for a sound that does not stop, so a broken device fails the test instead of
// hanging it. It is far above the longest expected count, 120.
constexpr int kFrameLimit = 100000;
constexpr std::int16_t kToneLevel = 8000;
constexpr int kTonePeriodSamples = 100;

// Builds a square wave in memory, so that a test can choose a clip's length to the sample without
// a file. The length in seconds is samples / rate; a rate the device refuses comes back as the
// empty ClipId{}.
ClipId makeClip(AudioDevice& audio, int samples, int rate = kRate) {
    std::vector<std::int16_t> tone(static_cast<std::size_t>(samples));
    for (std::size_t i = 0; i < tone.size(); ++i) {
        // Half a period is 50 samples: indexes 0 to 49 divide to 0 and get the negative level, 50
        // to 99 divide to 1 and get the positive one, and so on.
        tone[i] = (i / (kTonePeriodSamples / 2)) % 2 ? kToneLevel : -kToneLevel;
    }
    return audio.createClip(std::move(tone), rate);
}

// The 1-based frame whose advance() ends the sound, or 0 if it never ends within the limit.
int framesUntilSilent(AudioDevice& audio, int source, int limit = kFrameLimit) {
    // Advancing comes before the check, so a source that is already silent also gives 1, not 0.
    // The steps move the whole device: other sources playing on it lose the same number of frames.
    for (int frame = 1; frame <= limit; ++frame) {
        audio.advance(kFrame);
        if (!audio.isPlaying(source)) {
            return frame;
        }
    }
    return 0;
}

class AudioSimulated : public ::testing::Test {
protected:
    // Opened anew for each test, so handles, clips and the muted state do not carry over from one
    // test to the next.
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
};

// A sound ends on the first frame that reaches its length, so a part of a frame counts as a whole
// one: 4630 / 735 is about 6.3 and the source falls silent on frame 7. The 8000 and 48000 Hz rows
// show that the clip's own rate sets the length, not the device's.
TEST_F(AudioSimulated, PlayingLastsTheClipLengthInGameTime) {
    const struct {
        int samples;
        int rate;
        int silentOnFrame;
    } cases[] = {
        {22050, 44100, 30},  // half a second
        {735, 44100, 1},     // exactly one frame
        {4630, 44100, 7},    // 6.3 frames
        {1, 8000, 1},        // a single sample
        {96000, 48000, 120}, // two seconds at another rate
    };
    for (const auto& length : cases) {
        SCOPED_TRACE(::testing::Message() << length.samples << " samples at " << length.rate);
        // A new clip and a new source for each row keep the rows from affecting each other.
        const ClipId clip = makeClip(*audio, length.samples, length.rate);
        ASSERT_NE(clip, ClipId{});
        EXPECT_FLOAT_EQ(audio->clipSeconds(clip), static_cast<float>(length.samples) / length.rate);
        const int source = audio->createSource();
        audio->play(source, clip);
        EXPECT_TRUE(audio->isPlaying(source));
        EXPECT_EQ(framesUntilSilent(*audio, source), length.silentOnFrame);
    }
}

// The clip is 30870 samples, exactly 0.7 s, but the float step is slightly less. The device has to
// allow for that rounding, or the sound would last one more step.
TEST_F(AudioSimulated, AStepRoundedAHairShortStillEndsTheClip) {
    constexpr float kRoundedDown = 0.7f; // 0.69999999 as a float
    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate * 7 / 10));
    audio->advance(kRoundedDown);
    EXPECT_FALSE(audio->isPlaying(source));
}

TEST_F(AudioSimulated, ReplayCutsOffAndRestartsTheLength) {
    const ClipId halfSecond = makeClip(*audio, kRate / 2);
    const ClipId tenthSecond = makeClip(*audio, kRate / 10);
    const int source = audio->createSource();
    audio->play(source, halfSecond);
    // 20 of the 30 frames pass without an end. The replay that follows must take the full 30
    // again; had it carried on from where it was, it would end after 10.
    EXPECT_EQ(framesUntilSilent(*audio, source, 20), 0);

    audio->play(source, halfSecond);
    EXPECT_EQ(framesUntilSilent(*audio, source), 30);

    audio->play(source, halfSecond);
    EXPECT_EQ(framesUntilSilent(*audio, source, 10), 0);
    // The other clip replaces the half second in mid-play, and the source takes on the new length:
    // 4410 samples are 0.1 s, or 6 frames, not the 20 frames left of the old one.
    audio->play(source, tenthSecond);
    EXPECT_EQ(framesUntilSilent(*audio, source), 6);
}

TEST_F(AudioSimulated, SourcesAreIndependent) {
    const int first = audio->createSource();
    const int second = audio->createSource();
    ASSERT_NE(first, second);
    audio->play(first, makeClip(*audio, kRate / 2));
    // These 10 frames pass before the second source starts. The 15 frames counted for the second
    // also run the first down, which leaves it 30 - 10 - 15 = 5.
    EXPECT_EQ(framesUntilSilent(*audio, first, 10), 0);
    audio->play(second, makeClip(*audio, kRate / 4));
    EXPECT_EQ(framesUntilSilent(*audio, second), 15);
    EXPECT_EQ(framesUntilSilent(*audio, first), 5);

    audio->play(first, makeClip(*audio, kRate));
    audio->play(second, makeClip(*audio, kRate));
    // Both sources play at this point, so the stop shows that it reaches only the handle it is
    // given.
    audio->stop(second);
    EXPECT_TRUE(audio->isPlaying(first));
    EXPECT_FALSE(audio->isPlaying(second));
}

TEST_F(AudioSimulated, StopEndsAtOnceAndThePlayAfterItIsWhole) {
    const ClipId clip = makeClip(*audio, kRate / 2);
    const int source = audio->createSource();
    audio->play(source, clip);
    // One frame is used up before the stop. The play at the end still has to last 30 frames, not
    // the 29 that were left.
    audio->advance(kFrame);
    audio->stop(source);
    EXPECT_FALSE(audio->isPlaying(source));
    audio->advance(kFrame);
    EXPECT_FALSE(audio->isPlaying(source));

    audio->play(source, clip);
    EXPECT_EQ(framesUntilSilent(*audio, source), 30);
}

TEST_F(AudioSimulated, LoopKeepsPlayingUntilStopped) {
    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate / 10), 1.0f, true);
    // 600 frames are 10 s, a hundred times the 0.1 s clip, so the loop has passed its end many
    // times.
    EXPECT_EQ(framesUntilSilent(*audio, source, 600), 0);
    audio->stop(source);
    EXPECT_FALSE(audio->isPlaying(source));
}

TEST_F(AudioSimulated, MuteKeepsSourcesPlayingOnTime) {
    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate / 2));
    // Muting affects what is heard, not the timing: the clip still ends on frame 30, so game code
    // that waits for a sound is not held up by the setting.
    audio->setMuted(true);
    EXPECT_TRUE(audio->muted());
    EXPECT_TRUE(audio->isPlaying(source));
    EXPECT_EQ(framesUntilSilent(*audio, source), 30);
    audio->setMuted(false);
    EXPECT_FALSE(audio->muted());
}

TEST_F(AudioSimulated, MissingFileGivesNoClipAndPlayingItPlaysNothing) {
    const ClipId missing = audio->loadClip("sounds/no_such_sound.wav");
    EXPECT_EQ(missing, ClipId{});
    // The second try gives the same answer as the first: a failed load must not leave a usable
    // clip behind for that path.
    EXPECT_EQ(audio->loadClip("sounds/no_such_sound.wav"), ClipId{});
    EXPECT_EQ(audio->clipSeconds(missing), 0.0f);

    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate));
    // Playing the empty clip still cuts off what the source was playing. The one-second clip would
    // otherwise go on for 60 frames.
    audio->play(source, missing);
    EXPECT_FALSE(audio->isPlaying(source));
    audio->advance(kFrame);
    EXPECT_FALSE(audio->isPlaying(source));
}

// Without samples, or with a rate of zero or below, no length can be worked out, so the device
// gives back the empty clip instead of a handle.
TEST_F(AudioSimulated, ClipsWithoutSoundAreRefused) {
    EXPECT_EQ(audio->createClip({}, kRate), ClipId{});
    EXPECT_EQ(makeClip(*audio, kRate, 0), ClipId{});
    EXPECT_EQ(makeClip(*audio, kRate, -kRate), ClipId{});
}

TEST_F(AudioSimulated, ReleasedSourcesAreReusedAndCleared) {
    const ClipId clip = makeClip(*audio, kRate);
    const int first = audio->createSource();
    const int second = audio->createSource();
    audio->play(first, clip);
    audio->play(second, clip);

    audio->releaseSource(first);
    EXPECT_FALSE(audio->isPlaying(first));
    // The handle is free now, so a play through it must not start anything; otherwise the next
    // owner would get a source that is already sounding.
    audio->play(first, clip);
    EXPECT_FALSE(audio->isPlaying(first));
    // A second release of the same free handle must do no harm: the next createSource() still
    // gives it out, silent, while the other source plays on.
    audio->releaseSource(first);

    EXPECT_EQ(audio->createSource(), first);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));
    EXPECT_NE(audio->createSource(), second);
}

TEST_F(AudioSimulated, UnknownHandlesAreIgnored) {
    const ClipId clip = makeClip(*audio, kRate);
    // No source has been created here, so 0 and 7 are as unknown as -1. Each call has to check its
    // handle before using it as an index.
    for (const int handle : {-1, 0, 7}) {
        audio->play(handle, clip);
        audio->setSourceVolume(handle, 0.5f);
        audio->stop(handle);
        audio->releaseSource(handle);
        EXPECT_FALSE(audio->isPlaying(handle));
    }
    // The device has made one clip only, so the id after it was not handed out, and an unknown
    // clip has length zero.
    EXPECT_EQ(audio->clipSeconds(ClipId{clip.value + 1}), 0.0f);
}

// Clip files are written outside the tree and named relative to the asset root.
class AudioClipFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The files are named by paths relative to the asset folder, which cannot be built without
        // it. TearDown still runs after the skip, and remove_all accepts a folder that was not
        // created.
        if (!std::filesystem::is_directory(assetPath(""))) {
            GTEST_SKIP() << "no asset folder to name the test files from";
        }
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Returns the path in the form loadClip() takes, relative to the asset root, so it usually
    // climbs out of it with "..". The stream is a temporary, closed at the end of its statement,
    // so the bytes are on disk before the path is used.
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::filesystem::path file = folder / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return std::filesystem::relative(file, assetPath("")).string();
    }

    // The test's name is part of the folder name, so two tests of this fixture that run at the
    // same time do not delete each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("skyvale_audio_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
};

// All 64 bits set is Ogg's mark for a page on which no packet ends. It must not be taken for a
// position in samples.
constexpr std::uint64_t kOggNoGranule = ~std::uint64_t{0};

void appendLittleEndian(std::vector<unsigned char>& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        // The lowest byte goes first: 44100 is 0xAC44 and becomes 44 AC 00 00 with a count of 4.
        // The count may be at most 8, as a shift by 64 bits or more is undefined.
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// One Ogg page holding one packet of under 255 bytes; the checksum is not read for the length.
void appendOggPage(std::vector<unsigned char>& ogg, std::uint64_t granule,
                   const std::vector<unsigned char>& packet) {
    const std::string capture = "OggS";
    ogg.insert(ogg.end(), capture.begin(), capture.end());
    ogg.push_back(0); // version
    ogg.push_back(0); // header type
    appendLittleEndian(ogg, granule, 8);
    appendLittleEndian(ogg, 1, 4); // serial
    appendLittleEndian(ogg, 0, 4); // sequence
    appendLittleEndian(ogg, 0, 4); // checksum
    // One segment, whose size follows as a single byte. A size of 255 would mean that the packet
    // goes on in another segment, hence the limit on the packet.
    ogg.push_back(1);
    ogg.push_back(static_cast<unsigned char>(packet.size()));
    ogg.insert(ogg.end(), packet.begin(), packet.end());
}

// The rate in this packet is what turns the sample positions of later pages into seconds.
std::vector<unsigned char> vorbisIdPacket(std::uint32_t rate) {
    std::vector<unsigned char> packet = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    appendLittleEndian(packet, 0, 4); // version
    packet.push_back(2);              // channels
    appendLittleEndian(packet, rate, 4);
    packet.insert(packet.end(), 12, 0); // bit rates
    packet.push_back(0xb8);             // block sizes
    packet.push_back(1);                // framing
    return packet;
}

TEST_F(AudioClipFile, LengthsComeFromTheFiles) {
    // The packets hold zeros, not coded sound, so the length can only come from the page headers.
    const std::vector<unsigned char> audioPacket(40, 0);
    std::vector<unsigned char> ogg;
    appendOggPage(ogg, 0, vorbisIdPacket(kRate));
    appendOggPage(ogg, kRate / 2, audioPacket);
    appendOggPage(ogg, kOggNoGranule, audioPacket);
    // The last valid position decides: 66150 / 44100 = 1.5 s. The unmarked page before it is
    // passed over.
    appendOggPage(ogg, kRate * 3 / 2, audioPacket);
    // With one byte gone the last page is incomplete, and the whole file is refused rather than
    // given the 0.5 s of the earlier page.
    std::vector<unsigned char> truncatedOgg(ogg.begin(), ogg.end() - 1);

    const struct {
        std::string name;
        std::vector<unsigned char> bytes;
        float seconds; // 0 = cannot be loaded
    } cases[] = {
        {"tone.wav", encodeWav(std::vector<std::int16_t>(11025, kToneLevel), 22050), 0.5f},
        {"song.ogg", ogg, 1.5f},
        {"cut.ogg", truncatedOgg, 0.0f},
        {"noise.wav", std::vector<unsigned char>(64, 'x'), 0.0f},
        {"empty.wav", {}, 0.0f},
    };
    for (const auto& file : cases) {
        const ClipId clip = audio->loadClip(write(file.name, file.bytes));
        EXPECT_EQ(clip == ClipId{}, file.seconds == 0.0f) << file.name;
        EXPECT_FLOAT_EQ(audio->clipSeconds(clip), file.seconds) << file.name;
    }
}

TEST_F(AudioClipFile, LoadingIsCachedByPath) {
    // The two files differ in path and length, so a shared id for them could only come from a
    // wrong cache lookup.
    const std::string tone = write("tone.wav", encodeWav(std::vector<std::int16_t>(100), kRate));
    const std::string other = write("other.wav", encodeWav(std::vector<std::int16_t>(200), kRate));
    const ClipId clip = audio->loadClip(tone);
    ASSERT_NE(clip, ClipId{});
    EXPECT_EQ(audio->loadClip(tone), clip);
    EXPECT_NE(audio->loadClip(other), clip);
}

// The dummy driver opens a real SDL_mixer device that needs no sound card.
class AudioRealDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened here and not in the member's initialiser, so that the assertion can stop the test
        // when the driver is missing. The driver is chosen by the environment, not by this
        // fixture.
        audio = AudioDevice::open(false);
        ASSERT_TRUE(audio->audible()) << "SDL_AUDIODRIVER=dummy should open";
    }

    std::unique_ptr<AudioDevice> audio;
};

// Decoding waits for a clip's first play, so that loading a scene's sounds does not hold up its
// first frame.
TEST_F(AudioRealDevice, AClipIsDecodedAtItsFirstPlayOnly) {
    const ClipId jump = audio->loadClip("sounds/jump_1.ogg");
    const ClipId coin = audio->loadClip("sounds/coin.ogg");
    ASSERT_NE(jump, ClipId{});
    ASSERT_NE(coin, ClipId{});
    EXPECT_GT(audio->clipSeconds(jump), 0.0f) << "the length is known before decoding";
    EXPECT_EQ(audio->decodedClips(), 0);
    const int source = audio->createSource();
    // The first play of a clip raises the count, a replay does not, and a second clip adds its
    // own: 0, 1, 1, 2.
    audio->play(source, jump);
    EXPECT_TRUE(audio->isPlaying(source));
    EXPECT_EQ(audio->decodedClips(), 1);
    audio->play(source, jump);
    EXPECT_EQ(audio->decodedClips(), 1);
    audio->play(source, coin);
    EXPECT_EQ(audio->decodedClips(), 2);
}

TEST_F(AudioRealDevice, PlaysAndStopsACreatedClip) {
    EXPECT_FALSE(audio->simulated());
    // Two seconds of real time, long enough for the checks to run while the clip is still
    // sounding.
    const ClipId clip = makeClip(*audio, kRate * 2);
    ASSERT_NE(clip, ClipId{});
    EXPECT_FLOAT_EQ(audio->clipSeconds(clip), 2.0f);
    const int source = audio->createSource();
    audio->play(source, clip, 0.5f);
    EXPECT_TRUE(audio->isPlaying(source));
    audio->setSourceVolume(source, 0.25f);
    audio->setMuted(true);
    EXPECT_TRUE(audio->isPlaying(source));
    audio->setMuted(false);

    audio->play(source, clip, 1.0f, true);
    EXPECT_TRUE(audio->isPlaying(source));
    audio->stop(source);
    EXPECT_FALSE(audio->isPlaying(source));

    audio->play(source, clip);
    // Released while it sounds: the channel must be halted, or the next owner of the handle would
    // find it playing.
    audio->releaseSource(source);
    EXPECT_EQ(audio->createSource(), source);
    EXPECT_FALSE(audio->isPlaying(source));
}

TEST_F(AudioRealDevice, SourcesBeyondTheMixersDefaultChannelsPlay) {
    constexpr int kSources = 12; // SDL_mixer starts with 8 channels
    const ClipId clip = makeClip(*audio, kRate * 2);
    std::vector<int> sources;
    // The mixer needs more channels after the eighth source. The ones already playing must survive
    // that, so all are checked after the loop.
    for (int i = 0; i < kSources; ++i) {
        sources.push_back(audio->createSource());
        audio->play(sources.back(), clip);
    }
    for (const int source : sources) {
        EXPECT_TRUE(audio->isPlaying(source)) << source;
    }
    audio->stop(sources.front());
    EXPECT_FALSE(audio->isPlaying(sources.front()));
    EXPECT_TRUE(audio->isPlaying(sources.back()));
}

// A source's handle is its mixer channel.
TEST_F(AudioRealDevice, APauseHoldsEveryChannelAndAClipStartedMeanwhile) {
    const ClipId clip = makeClip(*audio, kRate * 2);
    const int effect = audio->createSource();
    const int music = audio->createSource();
    const int late = audio->createSource();
    audio->play(effect, clip);
    audio->play(music, clip, 1.0f, true);
    audio->setPaused(true);
    // Started during the pause, so the device has to pause this channel itself; pausing those
    // already playing is not enough.
    audio->play(late, clip);
    for (const int source : {effect, music, late}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(Mix_Paused(source), 1);
        EXPECT_TRUE(audio->isPlaying(source)) << "a paused clip is not over";
    }
    audio->setPaused(false);
    for (const int source : {effect, music, late}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(Mix_Paused(source), 0);
        EXPECT_TRUE(audio->isPlaying(source));
    }
}

TEST_F(AudioRealDevice, AdvanceLeavesTimingToTheDevice) {
    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate * 2));
    // Ten seconds of game time pass over a two-second clip. In the simulated device that would end
    // it; here only real playback does.
    audio->advance(10.0f);
    EXPECT_TRUE(audio->isPlaying(source));
}

TEST_F(AudioRealDevice, ASecondDeviceStaysSilent) {
    // The first device holds the mixer, so the second opens without sound, and must not disturb
    // the first.
    const std::unique_ptr<AudioDevice> second = AudioDevice::open(false);
    EXPECT_FALSE(second->audible());
    const int source = audio->createSource();
    audio->play(source, makeClip(*audio, kRate * 2));
    EXPECT_TRUE(audio->isPlaying(source));
}

// No driver by that name: opening fails as it would on a phone without a sound device.
class AudioSilentDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the variable when its audio starts, so an audio system still open would keep
        // its old driver and the failure would not happen.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL audio left open by an earlier test";
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, because setenv may invalidate the pointer getenv gave.
            savedDriver = driver;
        }
        setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    }
    void TearDown() override {
        if (savedDriver) {
            setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

    // Empty when the variable was not set, so that TearDown removes it again instead of setting it
    // to an empty text.
    std::optional<std::string> savedDriver;
};

TEST_F(AudioSilentDevice, EveryCallWorksInGameTime) {
    const std::unique_ptr<AudioDevice> audio = AudioDevice::open(false);
    EXPECT_FALSE(audio->audible());
    EXPECT_FALSE(audio->simulated());
    EXPECT_EQ(audio->loadClip("sounds/no_such_sound.ogg"), ClipId{});

    const ClipId clip = makeClip(*audio, kRate / 2);
    ASSERT_NE(clip, ClipId{});
    const int source = audio->createSource();
    audio->setMuted(true);
    audio->play(source, clip, 0.5f);
    audio->setSourceVolume(source, 1.0f);
    EXPECT_TRUE(audio->isPlaying(source));
    // Neither audible nor simulated, yet timed by advance(): half a second still ends on frame 30,
    // even when muted.
    EXPECT_EQ(framesUntilSilent(*audio, source), 30);

    audio->play(source, clip, 1.0f, true);
    audio->stop(source);
    EXPECT_FALSE(audio->isPlaying(source));
    audio->releaseSource(source);
    EXPECT_EQ(audio->createSource(), source);
}

} // namespace
} // namespace sky
