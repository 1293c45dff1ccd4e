/*
 * Checks how the player loses and regains lives: direct hits, spikes, falls, life pick-ups, the
 * death and the advert that follows it. Direct hits are calls to Damage on a player built in
 * SetUp, spaced by the invincibility when they are meant to count; contacts need an object placed
 * on the player and a frame to run. Results are read from the life count, the heart colours and
 * the logged events. The last two tests build their own worlds around a recording advert provider,
 * to check the order of game over, death animation and advert.
 */
#include "level/game_manager.hpp"
#include "menu/ads_manager.hpp"
#include "platform/ads_provider.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/preferences.hpp"
#include "player/player_scene.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sky {
namespace {

constexpr int kSpikesFrames = 45; // 0.75 s
constexpr int kCueFrames = 30;    // every fixture clip lasts this long

class PlayerHealthTest : public test::PlayerSceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        addPlayer();
    }

    PlayerHealth& health() { return *player.health; }
    Vec2 cameraAt() const { return Camera::main(world)->transform().position(); }
    // The half rounds to the nearest frame: 0.75 s may divide to just under 45, and a plain cast
    // would then give 44.
    int framesOf(float s) const { return static_cast<int>(s / GameTime::kFixedDeltaTime + 0.5f); }

    // An accepted hit, then the invincibility waited out.
    void hitAndRecover() {
        health().Damage();
        // Without this wait the next hit would be refused, and a loop of three hits would cost one
        // life.
        seconds(prefs.GetFloat(progress::kInvincibility));
    }
};

TEST_F(PlayerHealthTest, StartsWithThreeHeartsAndTheFourthHidden) {
    EXPECT_EQ(health().lives(), 3);
    EXPECT_EQ(health().maxLives(), 3);
    EXPECT_FALSE(player.hearts[3]->gameObject().activeSelf());
    EXPECT_EQ(player.object->layer(), kPlayerLayer);
}

TEST_F(PlayerHealthTest, ThreeAcceptedHitsKill) {
    const std::vector<int> expected{2, 1, 0};
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        hitAndRecover();
        seen.push_back(health().lives());
    }
    EXPECT_EQ(seen, expected);
    // The fourth heart is hidden and stands for no life here, so it keeps its editor colour.
    EXPECT_EQ(colours(player.hearts), (std::vector<Color>{kSpent, kSpent, kSpent, kEditorColour}));
    const auto hurt = events("player_hurt");
    ASSERT_EQ(hurt.size(), 3u);
    EXPECT_EQ(hurt[0]["life"], 2);
    EXPECT_EQ(hurt[2]["life"], 0);
    EXPECT_EQ(events("player_died").size(), 1u);
}

TEST_F(PlayerHealthTest, WithTheExtraLifeFourHitsKill) {
    health().ExtraLife();
    EXPECT_TRUE(player.hearts[3]->gameObject().activeSelf());
    EXPECT_EQ(player.hearts[3]->color, kEditorColour);
    // ExtraLife raised the count to four, so three hits leave one and the death has to wait for
    // the fourth.
    for (int i = 0; i < 3; ++i) {
        hitAndRecover();
    }
    EXPECT_EQ(health().lives(), 1);
    EXPECT_TRUE(events("player_died").empty());
    hitAndRecover();
    EXPECT_EQ(health().lives(), 0);
    EXPECT_EQ(events("player_died").size(), 1u);
    EXPECT_EQ(colours(player.hearts), (std::vector<Color>(4, kSpent)));
}

TEST_F(PlayerHealthTest, AHitAcceptedPlaysTheHurtCueAndShakesTheCamera) {
    const Vec2 rest = cameraAt();
    health().Damage();
    EXPECT_EQ(playing(*playerSounds), playerSounds->hurtClips[0]);
    EXPECT_NE(cameraAt(), rest);
    seconds(0.5f);
    EXPECT_EQ(cameraAt(), rest);
}

TEST_F(PlayerHealthTest, HitsDuringInvincibilityChangeNothingAndMakeNoSound) {
    health().Damage();
    // After 31 frames the first cue has ended, yet the 45 frames of invincibility are still
    // running, so a sound found below could only come from the refused hit.
    frames(kCueFrames + 1);
    ASSERT_EQ(playing(*playerSounds), ClipId{});
    const Vec2 rest = cameraAt();
    health().Damage();
    EXPECT_EQ(health().lives(), 2);
    EXPECT_EQ(playing(*playerSounds), ClipId{});
    EXPECT_EQ(cameraAt(), rest);
    EXPECT_EQ(events("player_hurt").size(), 1u);
}

// The length is read at each hit, so the perk's value counts from the next hit on.
TEST_F(PlayerHealthTest, InvincibilityLastsTheStoredTime) {
    for (float invincibility : {0.75f, 1.5f}) {
        SCOPED_TRACE(invincibility);
        prefs.SetFloat(progress::kInvincibility, invincibility);
        const int before = health().lives();
        health().Damage();
        // For 0.75 s this is 44 frames: the hit that follows is refused, and the one a frame
        // later, at 45, is accepted.
        frames(framesOf(invincibility) - 1);
        health().Damage();
        EXPECT_EQ(health().lives(), before - 1);
        frames(1);
        health().Damage();
        EXPECT_EQ(health().lives(), before - 2);
        // The first pass leaves one life and the second has to lose two, so a life is added. The
        // wait after it lets the last hit's invincibility run out, or the next pass would open
        // with a refused hit.
        health().ExtraLife();
        seconds(invincibility);
    }
}

TEST_F(PlayerHealthTest, SpikesHurtWhenEntered) {
    addTouching("Spikes", 0);
    frames(1);
    EXPECT_EQ(health().lives(), 2);
    seconds(2.0f);
    EXPECT_EQ(health().lives(), 2) << "standing on spikes hurts once";
}

TEST_F(PlayerHealthTest, SpikesEnteredDuringInvincibilityStillBlockSpikes) {
    // Counted in frames from the hit: the first spikes touch at 30 and are refused, the
    // invincibility ends at 45, the second spikes touch at 51, within 45 frames of the first, and
    // the third touch at 77, which is past that wait.
    constexpr int kSpikesAt = 30;
    health().Damage();
    frames(kSpikesAt - 1);
    GameObject& first = addTouching("Spikes", 0);
    frames(1);
    EXPECT_EQ(health().lives(), 2) << "refused by invincibility";
    world.destroy(first);
    // Invincibility is over, but the spikes wait 0.75 s from their own touch.
    frames(kSpikesFrames - kSpikesAt + 5);
    GameObject& second = addTouching("Spikes", 0);
    frames(1);
    EXPECT_EQ(health().lives(), 2);
    world.destroy(second);
    // The third touch comes only 26 frames after the second, so it can hurt only because the
    // blocked touch did not start the wait anew.
    frames(kSpikesAt - 5);
    addTouching("Spikes", 0);
    frames(1);
    EXPECT_EQ(health().lives(), 1);
}

TEST_F(PlayerHealthTest, ALifePickUpAtFullHealthIsConsumedWithItsCue) {
    const GameObject::Id life = addTouching("Life", kPickupLayer).id();
    frames(1);
    EXPECT_FALSE(present(life));
    EXPECT_EQ(health().lives(), 3);
    EXPECT_EQ(playing(*worldSounds), worldSounds->pickUpHeart);
    EXPECT_EQ(events("life_picked").size(), 1u);
    EXPECT_EQ(colours(player.hearts),
              (std::vector<Color>{kEditorColour, kEditorColour, kEditorColour, kEditorColour}));
}

TEST_F(PlayerHealthTest, APickUpAfterTwoHitsFillsTheSecondHeart) {
    hitAndRecover();
    hitAndRecover();
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        const int before = health().lives();
        const GameObject::Id life = addTouching("Life", kPickupLayer, trigger).id();
        frames(1);
        EXPECT_FALSE(present(life));
        EXPECT_EQ(health().lives(), before + 1);
        // The count before the pick-up is the index of the heart to fill: with one life left it is
        // hearts[1], then hearts[2]. The first heart was never spent and so keeps its editor
        // colour.
        EXPECT_EQ(player.hearts[static_cast<std::size_t>(before)]->color, kFull);
        frames(kSettleFrames);
    }
    EXPECT_EQ(colours(player.hearts),
              (std::vector<Color>{kEditorColour, kFull, kFull, kEditorColour}));
}

TEST_F(PlayerHealthTest, TheDeathStopsThePlayerAndEndsTheAttempt) {
    for (int i = 0; i < 2; ++i) {
        hitAndRecover();
    }
    EXPECT_TRUE(events("game_over").empty());
    health().Damage();
    // No frame has run since the hit, so all the effects checked here happen within the call to
    // Damage.
    EXPECT_EQ(player.object->layer(), kDeadPlayerLayer);
    EXPECT_TRUE(player.movement->stopCommands);
    EXPECT_EQ(player.movement->PlayerSpeed, 0.0f);
    EXPECT_TRUE(player.anim->GetTrigger("Dead"));
    EXPECT_EQ(events("game_over").size(), 1u);
}

// Once the level is won nothing can lose it: hits and falls in the moments before the win screen
// neither hurt nor end the attempt.
TEST_F(PlayerHealthTest, AWonLevelCannotBeLost) {
    manager->Win();
    for (int i = 0; i < 3; ++i) {
        hitAndRecover();
    }
    health().Fall();
    EXPECT_EQ(health().lives(), 3);
    EXPECT_TRUE(events("player_hurt").empty());
    EXPECT_TRUE(events("game_over").empty());
}

// Falling out of the level ends the attempt at once, even just after a hit and with the spare
// heart; the death runs once.
TEST_F(PlayerHealthTest, FallingOutOfTheLevelCostsEveryLifeLeft) {
    health().ExtraLife();
    // Leaves three of the four lives and a running invincibility, so the fall has to get past
    // both.
    health().Damage();
    addTouching(tags::kFall, 0);
    frames(1);
    EXPECT_EQ(health().lives(), 0);
    EXPECT_EQ(colours(player.hearts), (std::vector<Color>{kSpent, kSpent, kSpent, kSpent}));
    EXPECT_EQ(player.object->layer(), kDeadPlayerLayer);
    EXPECT_EQ(events("player_died").size(), 1u);
    EXPECT_EQ(events("game_over").size(), 1u);
    health().Fall();
    EXPECT_EQ(events("game_over").size(), 1u);
}

TEST_F(PlayerHealthTest, AHitAfterTheDeathOnlySoundsAndShakes) {
    for (int i = 0; i < 3; ++i) {
        hitAndRecover();
    }
    // Lets the last clip run out, so the hurt clip found below was started by the hit after the
    // death.
    frames(kCueFrames);
    const Vec2 rest = cameraAt();
    health().Damage();
    EXPECT_EQ(playing(*playerSounds), playerSounds->hurtClips[0]);
    EXPECT_NE(cameraAt(), rest);
    EXPECT_EQ(health().lives(), 0);
    EXPECT_EQ(events("player_hurt").size(), 3u);
    EXPECT_EQ(events("player_died").size(), 1u);
    EXPECT_EQ(events("game_over").size(), 1u);
    frames(1);
    health().Damage();
    EXPECT_EQ(events("player_hurt").size(), 3u) << "no new invincibility either";
}

TEST_F(PlayerHealthTest, ADeadPlayerPicksNothingUp) {
    for (int i = 0; i < 3; ++i) {
        hitAndRecover();
    }
    const GameObject::Id life = addTouching("Life", 0).id();
    frames(1);
    EXPECT_TRUE(present(life));
    EXPECT_EQ(health().lives(), 0);
    EXPECT_TRUE(events("life_picked").empty());
}

// A provider that keeps a full-screen advert ready and notes what the game asks of it.
class ReadyAdverts : public AdsProvider {
public:
    std::vector<std::string> calls;
    std::vector<std::int64_t> frames; // the frame of each call
    // Must be set before the game makes its first request, since note reads the world's events and
    // time through it.
    const World* world = nullptr;

    void initialise(const std::string&) override {}
    void loadInterstitial(const std::string&) override { note("load"); }
    bool interstitialLoaded() const override { return true; }
    void showInterstitial() override { note("show"); }
    void showBanner(const std::string&) override {}
    void hideBanner() override {}
    void loadRewarded(const std::string&) override {}
    bool rewardedLoaded() const override { return false; }
    void showRewarded() override {}
    void setListener(Listener) override {}
    bool holdsScreen() const override { return false; }
    void update(World&, float) override {}

private:
    // Marks a request with whether game over was already logged. It searches the events held in
    // memory, so the world has to keep them, or a request after the death would look as if it came
    // before.
    void note(const std::string& call) {
        bool over = false;
        for (const nlohmann::json& e : world->events().kept()) {
            over = over || e.value("event", "") == "game_over";
        }
        calls.push_back(over ? call + " after game over" : call);
        frames.push_back(world->time().frameCount);
    }
};

TEST(PlayerDeathAdvertTest, TheDeathShowsAReadyAdvertThenAsksForTheNext) {
    test::TempFolder folder;
    Preferences store{folder.path()};
    progress::resetProgress(store);
    ReadyAdverts ads;
    World w{WorldServices{&store, nullptr, &ads}};
    w.events().keepInMemory(true);
    ads.world = &w;
    {
        World::BuildScope build(w);
        GameObject& m = w.createObject("Manager");
        m.setTag(tags::kManager);
        m.addComponent<GameManager>();
        // With the load at the start switched off, the first request in the list is the one made
        // after the death.
        w.createObject("Adverts").addComponent<AdsManager>().loadOnStart = false;
    }
    PlayerHealth& health = *test::PlayerSceneTest::buildPlayer(w).health;
    w.frame(GameTime::kFixedDeltaTime);
    for (int i = 0; i < 3; ++i) {
        health.Damage();
        // Sixty frames, one second, outlast the invincibility between hits and, after the last
        // hit, give the advert time to come.
        for (int f = 0; f < 60; ++f) {
            w.frame(GameTime::kFixedDeltaTime);
        }
    }
    EXPECT_EQ(ads.calls,
              (std::vector<std::string>{"show after game over", "load after game over"}));
}

// The real game scene: the player runs off a ledge and falls out of the level. The advert that
// covers the screen waits, frame by frame, until the death's poses have all been shown.
TEST(PlayerDeathAdvertTest, TheAdvertWaitsForTheDeathAnimationToPlayOut) {
    constexpr int kDeathFrames = 36; // six poses at ten a second
    constexpr int kGiveUpFrames = 600;
    ReadyAdverts ads;
    // The only floor is two tiles at the left of the bottom row, with the player starting above
    // them, so holding right leads over the edge with nothing below.
    test::GameLevel level(test::tiled::tiledMap({"......", "......", "##...."},
                                                nlohmann::json::array({test::tiled::startOn(0, 1)}),
                                                "tiles_stage1"),
                          &ads);
    ads.world = &level.world;
    const Animator& anim = *level.player().getComponent<Animator>();
    level.hold("right");
    std::int64_t died = -1;
    bool wasDying = false;
    // The loop ends with the frame of the first advert call, so wasDying keeps the state of the
    // frame before it.
    for (int f = 0; f < kGiveUpFrames && ads.calls.empty(); ++f) {
        level.frames(1);
        died = level.firstFrameOf("player_died");
        if (died >= 0 && ads.calls.empty()) {
            wasDying = anim.playingOnce();
            // The frame of the death itself is excepted, as the animation need not have started by
            // its end.
            EXPECT_TRUE(wasDying || level.frame() == died) << "frame " << level.frame();
        }
    }
    ASSERT_GE(died, 0) << "the player fell out of the level";
    ASSERT_EQ(ads.calls.size(), 2u);
    EXPECT_EQ(anim.currentState(), "death");
    // Together with wasDying this places the advert: the animation still played in the frame
    // before and has finished in the advert's own.
    EXPECT_FALSE(anim.playingOnce()) << "the advert came before the last pose";
    EXPECT_TRUE(wasDying);
    EXPECT_NEAR(static_cast<double>(ads.frames.front() - died), kDeathFrames, 1.0);
}

} // namespace
} // namespace sky
