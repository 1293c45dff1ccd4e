/*
 * Checks which clip the game's cue players put on their audio sources, when they stay silent and
 * how the music moves from song to song. A simulated sound device is advanced by hand after the
 * world's frame, so the length of a cue can be counted in frames. Random choices are checked
 * against a second generator with the world's seed, which must make the same draws in the same
 * order. One draw too many or too few on either side puts the two out of step, and later checks
 * may then fail.
 */
#include "level/game_music.hpp"
#include "level/menu_sounds.hpp"
#include "level/potion_sounds.hpp"
#include "level/sound_manager.hpp"
#include "level/world_sounds.hpp"
#include "platform/audio_device.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_time.hpp"
#include "platform/preferences.hpp"
#include "platform/random.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/run_command.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace sky {
namespace {

constexpr int kSampleRate = 6000;
constexpr int kSamplesPerFrame = 100; // one 1/60 s frame at kSampleRate
constexpr std::uint64_t kSeed = 2024;
constexpr float kFrame = GameTime::kFixedDeltaTime;

// The source is added before the cue player, so it is already on the object when the player is
// added.
template <class T> T& addCuePlayer(World& world, const char* tag) {
    GameObject& object = world.createObject(tag);
    object.setTag(tag);
    object.addComponent<AudioSource>();
    return object.addComponent<T>();
}

// The player must share its object with an AudioSource, since the result is dereferenced
// unchecked.
AudioSource& sourceOf(const Component& player) {
    return *player.getComponent<AudioSource>();
}

// A store and a simulated sound device whose clips last a whole number of frames.
class CueTest : public ::testing::Test {
protected:
    // Declared before the preferences because they are opened on its path, and members are built
    // in the order of declaration.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    std::unique_ptr<AudioDevice> audio = AudioDevice::open(true);

    // The samples are all zero, as only the length matters: 10 frames make 1000 samples, which
    // last 10/60 s at 6000 Hz.
    ClipId clip(int lengthInFrames) {
        return audio->createClip(
            std::vector<std::int16_t>(static_cast<std::size_t>(lengthInFrames * kSamplesPerFrame)),
            kSampleRate);
    }
    // As the runtime does: the world's frame, then the sound device's time.
    void frames(World& world, int count) {
        // With the device advanced last, a clip started in the world's frame has that same frame
        // counted as its first.
        for (int i = 0; i < count; ++i) {
            world.frame(kFrame);
            audio->advance(kFrame);
        }
    }
};

// Every cue player of the game, one clip per cue so that the clip on a source names the cue.
class SoundCuesTest : public CueTest {
protected:
    static constexpr int kCueFrames = 30;
    static constexpr int kShortCueFrames = 10;

    // These refer to components that live in the world given to build, so they must not be used
    // after that world is gone.
    struct Players {
        SoundManager& player;
        WorldSounds& pickUps;
        PotionSounds& explosion;
        MenuSounds& menu;
        GameMusic& music;
    };

    // Shorter than the other cues, so that a jump can end while a cue started before it would
    // still have time left.
    ClipId jump = clip(kShortCueFrames);
    ClipId attack = clip(kCueFrames);
    ClipId hurt = clip(kCueFrames);
    ClipId throwPotion = clip(kCueFrames);
    ClipId coin = clip(kCueFrames);
    ClipId gem = clip(kCueFrames);
    ClipId flame = clip(kCueFrames);
    ClipId heart = clip(kCueFrames);
    ClipId potion = clip(kCueFrames);
    ClipId chest = clip(kCueFrames);
    ClipId explosion = clip(kCueFrames);
    ClipId button = clip(kCueFrames);
    ClipId buyCard = clip(kCueFrames);
    ClipId song = clip(kCueFrames);

    Players build(World& world) {
        Players p{addCuePlayer<SoundManager>(world, tags::kPlayerSounds),
                  addCuePlayer<WorldSounds>(world, tags::kWorldSounds),
                  addCuePlayer<PotionSounds>(world, tags::kPotionSounds),
                  addCuePlayer<MenuSounds>(world, "Menu sounds"),
                  addCuePlayer<GameMusic>(world, "Music")};
        p.player.jumpClips = {jump};
        p.player.attackClips = {attack};
        p.player.hurtClips = {hurt};
        p.player.throwPotionClip = throwPotion;
        p.pickUps.coinsClip = coin;
        p.pickUps.gemsClip = gem;
        p.pickUps.flameClip = flame;
        p.pickUps.pickUpHeart = heart;
        p.pickUps.pickUpPotion = potion;
        p.pickUps.openChest = chest;
        p.explosion.clips = {explosion};
        p.menu.buttonClip = button;
        p.menu.buyCardClip = buyCard;
        p.music.Songs = {song};
        // This first frame starts the song, which costs the world's generator one draw although
        // the list has a single entry. Tests that compare draws have to allow for it.
        frames(world, 1);
        return p;
    }
};

TEST_F(SoundCuesTest, GatedCuesSoundOnlyWhileSoundIsExactlyOne) {
    struct Row {
        const char* label;
        std::optional<int> sound;
    };
    for (const Row& row : {Row{"absent", std::nullopt}, Row{"0", 0}, Row{"2", 2}, Row{"1", 1}}) {
        SCOPED_TRACE(row.label);
        // A new folder for each row keeps a value stored by one row from reaching the next, so
        // that "absent" really means that the key was never written.
        test::TempFolder rowFolder;
        Preferences rowPrefs(rowFolder.path());
        if (row.sound) {
            rowPrefs.SetInt(progress::kSound, *row.sound);
        }
        World world{WorldServices{&rowPrefs, audio.get()}};
        Players p = build(world);
        // An empty optional compares unequal to 1, so the absent row counts as off.
        const bool on = row.sound == 1;

        struct Cue {
            const char* name;
            std::function<void()> play;
            const Component& player;
            ClipId clip;
        };
        const Cue gated[] = {
            {"jump", [&] { p.player.jump(); }, p.player, jump},
            {"attack", [&] { p.player.attack(); }, p.player, attack},
            {"hurt", [&] { p.player.hurt(); }, p.player, hurt},
            {"throw potion", [&] { p.player.throwPotion(); }, p.player, throwPotion},
            {"coin", [&] { p.pickUps.coin(WorldSounds::kCoin); }, p.pickUps, coin},
            {"gem", [&] { p.pickUps.coin(WorldSounds::kGem); }, p.pickUps, gem},
            {"flame", [&] { p.pickUps.coin(WorldSounds::kFlame); }, p.pickUps, flame},
            {"heart", [&] { p.pickUps.heart(); }, p.pickUps, heart},
            {"potion", [&] { p.pickUps.potion(); }, p.pickUps, potion},
            {"chest", [&] { p.pickUps.chest(); }, p.pickUps, chest},
            {"button", [&] { p.menu.button(); }, p.menu, button},
            {"buy card", [&] { p.menu.buyCard(); }, p.menu, buyCard},
        };
        for (const Cue& cue : gated) {
            SCOPED_TRACE(cue.name);
            AudioSource& source = sourceOf(cue.player);
            // Several cues share one source. Without this stop, a cue left playing by the previous
            // entry would make a silent one look as if it had sounded.
            source.Stop();
            cue.play();
            EXPECT_EQ(source.isPlaying(), on);
            if (on) {
                EXPECT_EQ(source.clip.value, cue.clip.value);
            }
        }

        p.explosion.play();
        EXPECT_TRUE(sourceOf(p.explosion).isPlaying()) << "explosions ignore the switch";
        EXPECT_EQ(sourceOf(p.explosion).clip.value, explosion.value);
        // The song lasts 30 frames and only the one in build has run, so it is still in its first
        // play here.
        EXPECT_TRUE(sourceOf(p.music).isPlaying()) << "music ignores the switch";
    }
}

TEST_F(SoundCuesTest, ACueCutsOffItsOwnPlayersLastCueOnly) {
    prefs.SetInt(progress::kSound, 1);
    World world{WorldServices{&prefs, audio.get()}};
    Players p = build(world);
    AudioSource& playerSource = sourceOf(p.player);
    AudioSource& pickUpSource = sourceOf(p.pickUps);

    p.player.attack();
    frames(world, 5);
    p.pickUps.coin(WorldSounds::kCoin);
    EXPECT_EQ(playerSource.clip.value, attack.value);
    EXPECT_TRUE(playerSource.isPlaying()) << "a pick-up does not cut off the attack";
    EXPECT_TRUE(pickUpSource.isPlaying());

    p.player.jump();
    EXPECT_EQ(playerSource.clip.value, jump.value);
    // The jump ends after 10 frames. By then the attack would have played 15 of its 30 frames, so
    // silence shows that it was dropped rather than held back. The coin has played 10 of 30 and
    // goes on.
    frames(world, kShortCueFrames);
    EXPECT_FALSE(playerSource.isPlaying()) << "the attack was cut off, not resumed after the jump";
    EXPECT_TRUE(pickUpSource.isPlaying()) << "the jump did not touch the pick-up cue";
}

TEST_F(SoundCuesTest, ListCuesDrawFromTheWorldsSharedGenerator) {
    prefs.SetInt(progress::kSound, 1);
    const std::vector<ClipId> list = {clip(1), clip(1), clip(1), clip(1)};
    World world{WorldServices{&prefs, audio.get()}, kSeed};
    Players p = build(world);
    p.player.jumpClips = list;
    p.player.attackClips = list;
    p.player.hurtClips = list;
    p.explosion.clips = list;

    struct Cue {
        std::function<void()> play;
        const Component& player;
    };
    const Cue cues[] = {{[&] { p.player.jump(); }, p.player},
                        {[&] { p.player.attack(); }, p.player},
                        {[&] { p.player.hurt(); }, p.player},
                        {[&] { p.explosion.play(); }, p.explosion}};
    // Given the world's seed, this generator repeats the world's draws as long as each one is
    // matched here with the same range.
    Random reference(kSeed);
    reference.range(0, 1); // the music's first song
    std::set<std::uint32_t> heard;
    constexpr int kRounds = 10;
    constexpr int kOtherDraw = 100;
    // No frame runs inside this loop, so the music cannot slip in a draw of its own.
    for (int round = 0; round < kRounds; ++round) {
        // Other game code draws from the same generator between cues.
        EXPECT_EQ(world.random().range(0, kOtherDraw), reference.range(0, kOtherDraw));
        for (const Cue& cue : cues) {
            cue.play();
            // The upper bound is exclusive: 0 to 4 picks an index from 0 to 3 in the list of four.
            // The check follows each cue directly because the first three share a source and
            // overwrite one another's clip.
            const ClipId expected = list[static_cast<std::size_t>(reference.range(0, 4))];
            EXPECT_EQ(sourceOf(cue.player).clip.value, expected.value) << "round " << round;
            heard.insert(sourceOf(cue.player).clip.value);
        }
    }
    EXPECT_EQ(heard.size(), list.size()) << "every entry of a list can be chosen";

    // The switch is changed while the world is running and applies to the very next cue. The
    // explosion is left out here because it ignores the switch and would still draw.
    prefs.SetInt(progress::kSound, 0);
    p.player.jump();
    p.player.attack();
    p.player.hurt();
    EXPECT_EQ(world.random().range(0, kOtherDraw), reference.range(0, kOtherDraw))
        << "a silent cue draws nothing";
}

// The music object of a scene, on a seeded world, with a reference generator in step with it.
class GameMusicTest : public CueTest {
protected:
    // The order of these members matters: the music is created in the world, and the source is
    // looked up from the music.
    World world{WorldServices{&prefs, audio.get()}, kSeed};
    Random reference{kSeed};
    GameMusic& music = addCuePlayer<GameMusic>(world, "Music");
    AudioSource& source = sourceOf(music);

    // Runs one frame, checks that it put the reference's next pick on the source and returns it.
    std::size_t expectNewSongThisFrame(const std::vector<ClipId>& songs) {
        // Takes one draw from the reference, so call this only for a frame in which a new song is
        // due, and with the same list as music.Songs. The list must not be empty.
        const auto pick =
            static_cast<std::size_t>(reference.range(0, static_cast<int>(songs.size())));
        // The world's frame and the device's time are stepped separately, so the source can be
        // checked after the song has started but before any of it has played.
        world.frame(kFrame);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(source.clip.value, songs[pick].value);
        audio->advance(kFrame);
        return pick;
    }
    // The song started this frame plays out its whole length, then falls silent.
    void expectPlaysFor(int lengthInFrames) {
        // The starting frame has already been counted, so a song of 10 frames gets 9 more here and
        // must be silent after the last.
        for (int f = 1; f < lengthInFrames; ++f) {
            ASSERT_TRUE(source.isPlaying()) << "frame " << f;
            frames(world, 1);
        }
        EXPECT_FALSE(source.isPlaying());
    }
};

TEST_F(GameMusicTest, ANewRandomSongStartsInTheFrameAfterOneEnds) {
    // Different lengths, so that a song other than the one picked would also end at the wrong
    // frame.
    const int lengths[] = {10, 20, 15};
    const std::vector<ClipId> songs = {clip(lengths[0]), clip(lengths[1]), clip(lengths[2])};
    music.Songs = songs;
    constexpr int kSongsHeard = 8;
    for (int i = 0; i < kSongsHeard; ++i) {
        SCOPED_TRACE(i);
        expectPlaysFor(lengths[expectNewSongThisFrame(songs)]);
    }
}

TEST_F(GameMusicTest, ASingleSongReplaysWithoutEnd) {
    constexpr int kLength = 10;
    music.Songs = {clip(kLength)};
    for (int f = 0; f < 5 * kLength; ++f) {
        world.frame(kFrame);
        // Checked before the device advances. After the 10th advance the song has ended, and the
        // source is silent until the next world frame starts it again.
        ASSERT_TRUE(source.isPlaying()) << "frame " << f;
        audio->advance(kFrame);
    }
}

TEST_F(GameMusicTest, SwitchedOffAndOnItStartsANewSongFromTheBeginning) {
    constexpr int kLength = 60;
    constexpr int kPlayedBeforeOff = 30;
    const std::vector<ClipId> songs = {clip(kLength), clip(kLength), clip(kLength)};
    music.Songs = songs;
    expectNewSongThisFrame(songs);
    // With its starting frame, the song has now played 31 of its 60 frames.
    frames(world, kPlayedBeforeOff);

    music.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying()) << "the source stops with its object";
    // Longer than the 29 frames the song had left. The reference is not drawn from meanwhile, so
    // the next check also shows that the music picked nothing while it was off.
    frames(world, kLength);
    EXPECT_FALSE(source.isPlaying());

    music.gameObject().setActive(true);
    expectNewSongThisFrame(songs);
    // A song resumed where it stopped would fall silent after 29 frames; the full 60 show that it
    // began anew.
    expectPlaysFor(kLength);
}

} // namespace
} // namespace sky
