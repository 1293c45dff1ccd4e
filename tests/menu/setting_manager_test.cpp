/*
 * Checks that the two switches of the settings screen follow the preference store at start and
 * write back to it when pressed. The fixture builds the screen, startWith stores a value for each
 * switch and runs the first frame, and the test then presses a switch and compares the store, the
 * label, the music object and the cue player. Logged events are compared too, as a record of each
 * press.
 */
#include "menu/setting_manager.hpp"
#include "menu/shop_fixture.hpp"
#include "platform/text.hpp"

#include <string>

namespace sky {
namespace {

// The settings screen: the menu's music object and the two switch labels.
class SettingManagerTest : public test::ShopWorldTest {
protected:
    SettingManager* settings = nullptr;
    GameObject* music = nullptr;
    Text* musicText = nullptr;
    Text* soundText = nullptr;

    SettingManagerTest() {
        World::BuildScope build(world);
        music = &world.createObject("Music");
        GameObject& o = world.createObject("Settings");
        settings = &o.addComponent<SettingManager>();
        musicText = &o.createChild("Music label").addComponent<Text>();
        soundText = &o.createChild("Sound label").addComponent<Text>();
        settings->Music = music;
        settings->musicText = musicText;
        settings->soundText = soundText;
        settings->sound = sounds;
    }

    // Call this before pressing a switch. The base fixture has already filled the store with reset
    // values, so both keys are overwritten first and the frame then brings the screen in line with
    // them.
    void startWith(int musicValue, int soundValue) {
        prefs.SetInt(progress::kMusic, musicValue);
        prefs.SetInt(progress::kSound, soundValue);
        frames(1);
    }
    int key(const char* k) const { return prefs.GetInt(k); }
};

struct StartCase {
    int music;
    int sound;
    const char* musicLabel;
    const char* soundLabel;
};

class SettingStartTest : public SettingManagerTest,
                         public ::testing::WithParamInterface<StartCase> {};

TEST_P(SettingStartTest, LabelsAndMusicFollowTheStore) {
    const StartCase c = GetParam();
    startWith(c.music, c.sound);
    EXPECT_EQ(musicText->text, c.musicLabel);
    EXPECT_EQ(soundText->text, c.soundLabel);
    EXPECT_EQ(music->activeSelf(), c.music != 0);
}

// The third row gives the switches different values, so a label that follows the wrong key fails.
// In the last row 2 is neither 0 nor 1 and still shows as on.
INSTANTIATE_TEST_SUITE_P(SettingManager, SettingStartTest,
                         ::testing::Values(StartCase{1, 1, "Music ON", "Sound ON"},
                                           StartCase{0, 0, "Music OFF", "Sound OFF"},
                                           StartCase{1, 0, "Music ON", "Sound OFF"},
                                           StartCase{2, 2, "Music ON", "Sound ON"}));

TEST_F(SettingManagerTest, MusicToggleSwitchesOffAndBackOn) {
    startWith(1, 1);
    settings->MusicManager();
    EXPECT_EQ(key(progress::kMusic), 0);
    EXPECT_FALSE(music->activeSelf());
    EXPECT_EQ(musicText->text, "Music OFF");
    settings->MusicManager();
    EXPECT_EQ(key(progress::kMusic), 1);
    EXPECT_TRUE(music->activeSelf());
    EXPECT_EQ(musicText->text, "Music ON");

    // One event per press, holding the value after it: 1 to 0, then 0 to 1. The values that
    // startWith stores log nothing, or the count would be higher.
    const auto changes = events("setting");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["name"], "Music");
    EXPECT_EQ(changes[0]["value"], 0);
    EXPECT_EQ(changes[1]["value"], 1);
}

// A value the game never writes counts as on at start, and the first press writes a plain on.
TEST_F(SettingManagerTest, UnusualMusicValueFirstPressWritesOn) {
    startWith(2, 1);
    // Negating 2 would store 0 and 1 - 2 would store -1, so the switch has to compare with 1
    // instead of testing for nonzero.
    settings->MusicManager();
    EXPECT_EQ(key(progress::kMusic), 1);
    EXPECT_TRUE(music->activeSelf());
    EXPECT_EQ(musicText->text, "Music ON");
}

TEST_F(SettingManagerTest, SoundToggleClicksOnlyWhenSwitchingOff) {
    startWith(1, 1);
    silence();
    settings->SoundManager();
    EXPECT_EQ(heardCue(), buttonCue);
    EXPECT_EQ(key(progress::kSound), 0);
    EXPECT_EQ(soundText->text, "Sound OFF");

    // No frame has passed since the first press, so its click would still be sounding and the
    // check for no cue would fail.
    silence();
    settings->SoundManager();
    EXPECT_EQ(heardCue(), ClipId{});
    EXPECT_EQ(key(progress::kSound), 1);
    EXPECT_EQ(soundText->text, "Sound ON");

    const auto changes = events("setting");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["name"], "Sound");
    EXPECT_EQ(changes[0]["value"], 0);
    EXPECT_EQ(changes[1]["value"], 1);
}

TEST_F(SettingManagerTest, MusicToggleLeavesSoundAlone) {
    startWith(1, 0);
    settings->MusicManager();
    EXPECT_EQ(key(progress::kSound), 0);
    EXPECT_EQ(soundText->text, "Sound OFF");
    EXPECT_EQ(heardCue(), ClipId{}) << "sound is off";
}

} // namespace
} // namespace sky
