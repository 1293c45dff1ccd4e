/*
 * Checks when an audio source counts as playing, with the world and a simulated sound device
 * stepped side by side. A clip of 4000 samples at 8000 a second lasts 0.5 s, or 30 steps, so the
 * tests look at steps 29 and 30. The last test uses a world that has no device.
 */
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_time.hpp"
#include "platform/world.hpp"

#include <gtest/gtest.h>

namespace sky {
namespace {

// Sources on a simulated device, whose clips last their length in game time.
class AudioSourceTest : public ::testing::Test {
protected:
    // Declared before the world, which holds a plain pointer to it, so it is created first and
    // destroyed last.
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);
    World world{WorldServices{nullptr, audio.get()}};
    // Half a second of silence at 8 kHz: thirty frames.
    ClipId clip = audio->createClip(std::vector<std::int16_t>(4000, 0), 8000);

    AudioSource& source(const std::string& name) {
        AudioSource& s = world.createObject(name).addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    // World and device take the same step, or clip lengths would not match game frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.frame(GameTime::kFixedDeltaTime);
            audio->advance(GameTime::kFixedDeltaTime);
        }
    }
};

TEST_F(AudioSourceTest, PlaysOneClipForItsLength) {
    AudioSource& s = source("jump");
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    frames(29);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayingAgainCutsOffAndStartsOver) {
    AudioSource& s = source("hurt");
    s.Play();
    frames(20);
    s.Play();
    // That is 49 frames since the first play, so a clip that had not started over would have
    // ended.
    frames(29);
    EXPECT_TRUE(s.isPlaying()) << "the second play runs its whole length";
    frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SourcesAreIndependentAndStopWithTheirObject) {
    AudioSource& music = source("music");
    AudioSource& coin = source("coin");
    music.loop = true;
    music.Play();
    coin.Play();
    coin.Stop();
    EXPECT_FALSE(coin.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    // More than three clip lengths, so only looping keeps it playing.
    frames(100);
    EXPECT_TRUE(music.isPlaying());
    music.gameObject().setActive(false);
    EXPECT_FALSE(music.isPlaying());
}

TEST(AudioSourceSilentTest, AWorldWithoutSoundStillTakesEveryCall) {
    World world;
    AudioSource& s = world.createObject("quiet").addComponent<AudioSource>();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    s.Stop();
}

} // namespace
} // namespace sky
