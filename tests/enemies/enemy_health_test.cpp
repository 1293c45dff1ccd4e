/*
 * Hits an enemy through EnemyHealth::Damage in a simulated scene and checks what follows: events,
 * stored progress, sprite, bar, sound, particles, camera and removal. The fixture's enemy() builds
 * the object, runs one frame and fills the two pointers that the small query helpers read, so it
 * has to come before them. Time moves only when a test steps frames, so checks placed right after
 * Damage see what that call did by itself. Frame counts rest on 60 frames to a second of game
 * time. The last suite repeats one hit under different stored comfort settings.
 */
#include "enemies/enemy_health.hpp"
#include "level/drop_script.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "progress/progress_keys.hpp"
#include "support/play_scene.hpp"

#include <stdexcept>
#include <string>

namespace sky {
namespace {

constexpr const char* kEffectTag = "Hit effect";
// Away from the origin, so an effect spawned at a default position would fail the position checks.
constexpr Vec2 kEnemyAt{4.0f, 1.0f};
constexpr Vec2 kGraveyard{-200.0f, -200.0f};
constexpr Vec3 kBarScale{2.0f, 0.5f, 1.0f};
constexpr int kIndex = 3;
constexpr int kWindowFrames = 12; // 0.2 s

std::shared_ptr<const AnimatorController> playable() {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("Play").addState({"idle", {}});
    return c;
}

class EnemyHealthTest : public test::PlaySceneTest {
protected:
    // The tag is what effects() counts by, and the "Play" trigger lets a test see that the spawned
    // copy was told to play.
    TemplateRef particles = makeTemplate("Hit particles", [](GameObject& o) {
        o.setTag(kEffectTag);
        o.addComponent<Animator>().controller = playable();
    });
    TemplateRef coin = makeTemplate("Bronze", [](GameObject& o) { o.addComponent<Rigidbody2D>(); });
    // Ten frames, shorter than the 12-frame hit window, so a test can see the sound end while the
    // window is still closed.
    ClipId hitClip = clip(10);

    // Both pointers are set by enemy() and the world owns what they point to. They dangle once the
    // dead enemy is removed, so tests that wait that long save the id first and look the object up
    // by it.
    GameObject* enemyObject = nullptr;
    EnemyHealth* health = nullptr;

    // An enemy as a level places it; `withDrop` gives it two coins of loot.
    EnemyHealth& enemy(int hp, bool withDrop = true) {
        {
            // The inner braces end the build scope before the first frame runs, so all the fields
            // below are set by then.
            World::BuildScope build(world);
            GameObject& o = world.createObject("Walker");
            o.setLayer(kEnemyLayer);
            o.transform().setPosition(kEnemyAt);
            RigidbodySettings s;
            // Without gravity the enemy does not fall while frames pass, which the exact position
            // comparisons rely on.
            s.gravityScale = 0.0f;
            o.addComponent<Rigidbody2D>(s);
            o.addComponent<BoxCollider2D>();
            o.addComponent<SpriteRenderer>();
            o.addComponent<AudioSource>();
            GameObject& bar = o.createChild("Health bar");
            bar.transform().setLocalScale(kBarScale);
            health = &o.addComponent<EnemyHealth>();
            health->index = kIndex;
            health->Hp = hp;
            health->healthBar = &bar;
            health->spriteMaterial = Material::Normal;
            health->hitMaterial = Material::FlashWhite;
            health->hitParticles = particles;
            health->hitSound = hitClip;
            if (withDrop) {
                DropScript& drop = o.addComponent<DropScript>();
                drop.enemy = true;
                // Equal bounds fix the number of items, so a death with loot gives exactly two
                // item_dropped events.
                drop.minItems = 2;
                drop.maxItems = 2;
                drop.loot = {coin};
            }
            enemyObject = &o;
        }
        frames(1);
        return *health;
    }

    Vec3 bar() const { return health->healthBar->transform().localScale(); }
    Material material() const { return enemyObject->getComponent<SpriteRenderer>()->material; }
    AudioSource& source() const { return *enemyObject->getComponent<AudioSource>(); }
    std::size_t effects() const { return world.findAllWithTag(kEffectTag).size(); }
    // Counts accepted hits: a Damage call that is ignored adds no event.
    std::size_t hurts() const { return events("enemy_hurt").size(); }
    int killed() const { return prefs.GetInt(progress::kKilledEnemies); }
};

TEST_F(EnemyHealthTest, AnAcceptedHitCostsPointsAndGivesEveryFeedback) {
    enemy(10).Damage(3);
    EXPECT_EQ(events("enemy_hurt").back()["hp"], 7);
    EXPECT_EQ(events("enemy_hurt").back()["index"], kIndex);
    EXPECT_EQ(source().clip, hitClip);
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(material(), Material::FlashWhite);
    EXPECT_EQ(effects(), 1u);
    EXPECT_EQ(world.findWithTag(kEffectTag)->transform().position(), kEnemyAt);
    EXPECT_TRUE(world.findWithTag(kEffectTag)->getComponent<Animator>()->GetTrigger("Play"));
    // No frame has run since the hit, so the first shake offset must be applied inside the Damage
    // call. The origin stands for the camera's rest position here.
    EXPECT_NE(world.findWithTag(Camera::kMainTag)->transform().position(), Vec2{});
    EXPECT_TRUE(events("enemy_killed").empty());
}

TEST_F(EnemyHealthTest, TheBarShrinksAsComputedInSinglePrecision) {
    // 7 of 10 points remain, a factor of 0.7 on the full width of 2. The comparison is exact, so a
    // change in the arithmetic that alters even the last bit fails; height and depth must stay as
    // they were.
    enemy(10).Damage(3);
    EXPECT_EQ(bar().x, 1.4f); // 2.0f * 0.7f
    EXPECT_EQ(bar().y, kBarScale.y);
    EXPECT_EQ(bar().z, 1.0f);
}

TEST_F(EnemyHealthTest, AKillingHitLeavesTheBarUnclamped) {
    // 4 - 6 leaves -2 points, and -2 / 4 * 2 gives a width of -1: the bar is updated on the
    // killing hit too, and its scale may go negative.
    enemy(4).Damage(6);
    EXPECT_FLOAT_EQ(bar().x, -1.0f);
}

TEST_F(EnemyHealthTest, ASecondCallInTheSameFrameHasNoEffect) {
    enemy(10);
    // Baseline of routines already running on the enemy, so that only those started by the hit are
    // counted.
    const std::size_t shakesBefore = world.routines().countFor(enemyObject->id());
    health->Damage(3);
    const std::size_t routinesAfterFirst = world.routines().countFor(enemyObject->id());
    EXPECT_EQ(routinesAfterFirst, shakesBefore + 3); // shake, flash and hit window
    health->Damage(5);
    EXPECT_EQ(world.routines().countFor(enemyObject->id()), routinesAfterFirst);
    EXPECT_EQ(hurts(), 1u);
    // Still 7, not 2: the second call took no points.
    EXPECT_EQ(events("enemy_hurt").back()["hp"], 7);
    EXPECT_EQ(effects(), 1u);
    EXPECT_EQ(bar().x, 1.4f);
}

TEST_F(EnemyHealthTest, TheHitWindowReopensAfterTwoTenthsOfGameTime) {
    enemy(10).Damage(1);
    frames(6);
    health->Damage(1); // 0.1 s after
    EXPECT_EQ(hurts(), 1u);
    // Brings the total to 11 frames, one short of the window's end; the single frame below
    // completes the 12.
    frames(kWindowFrames - 6 - 1);
    health->Damage(1);
    EXPECT_EQ(hurts(), 1u);
    frames(1);
    health->Damage(1);
    ASSERT_EQ(hurts(), 2u);
    // 10 - 1 - 1: the two refused hits cost nothing. They did not extend the window either, or the
    // hit at frame 12 would have been refused as well.
    EXPECT_EQ(events("enemy_hurt").back()["hp"], 8);
}

TEST_F(EnemyHealthTest, AnIgnoredHitDoesNotReplayTheSound) {
    enemy(10).Damage(1);
    frames(6);
    health->Damage(1);
    // Frame 11 after the accepted hit. Had the refused hit at frame 6 restarted the clip, it would
    // play until about frame 16.
    frames(5); // the 10-frame clip of the accepted hit has ended
    EXPECT_FALSE(source().isPlaying());
}

TEST_F(EnemyHealthTest, TheFlashEndsAfterTwoTenthsOfGameTime) {
    enemy(10).Damage(1);
    frames(kWindowFrames - 1);
    EXPECT_EQ(material(), Material::FlashWhite);
    frames(1);
    EXPECT_EQ(material(), Material::Normal);
}

TEST_F(EnemyHealthTest, APauseHoldsTheFlashAndTheClosedWindow) {
    enemy(10).Damage(1);
    world.setTimeScale(0.0f);
    // Five times the length of the window in frames, but no game time passes at scale zero.
    frames(60);
    health->Damage(1);
    EXPECT_EQ(hurts(), 1u);
    EXPECT_EQ(material(), Material::FlashWhite);
    world.setTimeScale(1.0f);
    // The full 12 frames are needed, since none of the wait elapsed during the pause.
    frames(kWindowFrames);
    EXPECT_EQ(material(), Material::Normal);
    health->Damage(1);
    EXPECT_EQ(hurts(), 2u);
}

TEST_F(EnemyHealthTest, DamageEqualToTheRemainingPointsKills) {
    enemy(5).Damage(2);
    // Lets the window reopen; otherwise the second hit would be refused and the enemy would keep
    // its 3 points.
    frames(kWindowFrames);
    health->Damage(3);
    EXPECT_EQ(events("enemy_killed").size(), 1u);
    EXPECT_EQ(events("enemy_killed").back()["index"], kIndex);
    EXPECT_EQ(prefs.GetInt(progress::enemyKey(kIndex)), 1);
    EXPECT_EQ(killed(), 1);
}

TEST_F(EnemyHealthTest, DeathDropsFeedsBackAtThePlaceThenLeavesTheLevel) {
    enemy(3).Damage(3);
    EXPECT_EQ(events("item_dropped").size(), 2u);
    // Loot at (4, 1.25) and particles at (4, 1) show that both are placed from where the enemy
    // stood, so they must be created before the object is moved to the graveyard.
    EXPECT_EQ(world.find("Bronze(Clone)")->transform().position(), (kEnemyAt + Vec2{0.0f, 0.25f}));
    EXPECT_EQ(world.findWithTag(kEffectTag)->transform().position(), kEnemyAt);
    EXPECT_EQ(source().clip, hitClip); // the killing hit sounds like any other
    EXPECT_TRUE(source().isPlaying());
    EXPECT_EQ(enemyObject->transform().position(), kGraveyard);
    frames(1);
    // The body went along with the object and keeps it there.
    EXPECT_EQ(enemyObject->getComponent<Rigidbody2D>()->position(), kGraveyard);
    EXPECT_EQ(enemyObject->transform().position(), kGraveyard);
}

TEST_F(EnemyHealthTest, TheDeadEnemyIsRemovedThreeSecondsLater) {
    enemy(1).Damage(1);
    const GameObject::Id id = enemyObject->id();
    // Three seconds are 180 frames: the object must outlast 179 and be gone after one more.
    frames(179);
    EXPECT_NE(world.object(id), nullptr);
    frames(1);
    EXPECT_EQ(world.object(id), nullptr);
}

TEST_F(EnemyHealthTest, OverkillAndLaterHitsCountOneKill) {
    enemy(3).Damage(50);
    // With the window open again, it is the enemy's death that must refuse the next hits. The 24
    // frames waited in total stay well below the 180 until removal, so `health` is still valid.
    frames(kWindowFrames);
    health->Damage(1);
    frames(kWindowFrames);
    health->Damage(1);
    EXPECT_EQ(killed(), 1);
    EXPECT_EQ(events("enemy_killed").size(), 1u);
    EXPECT_EQ(hurts(), 1u);
    EXPECT_EQ(events("item_dropped").size(), 2u);
}

TEST_F(EnemyHealthTest, WithSoundOffEverythingButTheSoundHappens) {
    prefs.SetInt(progress::kSound, 0);
    enemy(2).Damage(1);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(hurts(), 1u);
    EXPECT_EQ(effects(), 1u);
    EXPECT_EQ(material(), Material::FlashWhite);
    // The second hit takes the last point, so silence is checked for a killing hit as well as an
    // ordinary one.
    frames(kWindowFrames);
    health->Damage(1);
    EXPECT_FALSE(source().isPlaying());
    EXPECT_EQ(killed(), 1);
}

TEST_F(EnemyHealthTest, AnEnemyWithoutLootStillDiesAndIsCounted) {
    enemy(1, false);
    // Changed after the first frame, so the index must be read at death and not remembered from
    // the start. Zero is a valid index, and the literal key below pins the format in the store.
    health->index = 0;
    health->Damage(1);
    EXPECT_EQ(prefs.GetInt("Enemy 0"), 1);
    EXPECT_EQ(killed(), 1);
    EXPECT_TRUE(events("item_dropped").empty());
    EXPECT_EQ(enemyObject->transform().position(), kGraveyard);
}

TEST_F(EnemyHealthTest, AFailingDropDoesNotStopTheDeath) {
    enemy(1);
    // The first copy builds, the second fails half-way through the drop.
    auto built = std::make_shared<int>(0);
    // The counter is shared by the copies made from this template: it reaches 1 for the first,
    // which builds, and 2 for the second, which throws.
    const TemplateRef flaky = makeTemplate("Flaky", [built](GameObject& o) {
        if (++*built > 1) {
            throw std::runtime_error("no such item");
        }
        o.addComponent<Rigidbody2D>();
    });
    enemyObject->getComponent<DropScript>()->loot = {flaky};
    health->Damage(1);
    // The item built before the failure is still reported. The exception must not leave Damage,
    // and the count, the stored flag, the move and the removal must all still follow.
    EXPECT_EQ(events("item_dropped").size(), 1u);
    EXPECT_EQ(killed(), 1);
    EXPECT_EQ(prefs.GetInt(progress::enemyKey(kIndex)), 1);
    EXPECT_EQ(events("enemy_killed").size(), 1u);
    EXPECT_EQ(enemyObject->transform().position(), kGraveyard);
    EXPECT_EQ(effects(), 1u);
    const GameObject::Id id = enemyObject->id();
    seconds(3.0f);
    EXPECT_EQ(world.object(id), nullptr);
}

// The settings' comfort switches, as the store keeps them: a hit of a player who switched the
// shake or the flash off moves no camera and whitens no sprite, frame by frame, and still counts.
struct ComfortCase {
    const char* name;
    // Only the value 1 switches an effect off, here and in flashOff.
    int shakeOff;
    int flashOff;
};

class EnemyHealthComfortTest : public EnemyHealthTest,
                               public ::testing::WithParamInterface<ComfortCase> {};

TEST_P(EnemyHealthComfortTest, TheSwitchesHoldBackTheShakeAndTheFlash) {
    const ComfortCase c = GetParam();
    prefs.SetInt(progress::kCameraShakeOff, c.shakeOff);
    prefs.SetInt(progress::kHitFlashOff, c.flashOff);
    const GameObject& camera = *world.findWithTag(Camera::kMainTag);
    // Taken before the hit, as the reference for both the movement and the return.
    const Vec2 rest = camera.transform().position();
    enemy(10).Damage(3);
    EXPECT_EQ(events("enemy_hurt").back()["hp"], 7);
    bool shaken = false;
    bool flashed = false;
    for (int f = 0; f < kWindowFrames - 1; ++f) {
        // Sampled before the frame is stepped, so the moment of the hit counts too: 11 looks, from
        // 0 to 10 frames after it. Once seen, the result stays true.
        shaken = shaken || camera.transform().position() != rest;
        flashed = flashed || material() == Material::FlashWhite;
        frames(1);
    }
    // A stored 7 or -2 is not 1, so the damaged row expects both effects to happen.
    EXPECT_EQ(shaken, c.shakeOff != 1);
    EXPECT_EQ(flashed, c.flashOff != 1);
    // After 11 frames the camera must be back exactly where it was, whether or not it shook.
    EXPECT_EQ(camera.transform().position(), rest);
}

INSTANTIATE_TEST_SUITE_P(EnemyHealth, EnemyHealthComfortTest,
                         ::testing::Values(ComfortCase{"both on", 0, 0},
                                           ComfortCase{"shake off", 1, 0},
                                           ComfortCase{"flash off", 0, 1},
                                           ComfortCase{"both off", 1, 1},
                                           ComfortCase{"a damaged value is on", 7, -2}),
                         [](const ::testing::TestParamInfo<ComfortCase>& row) {
                             std::string name = row.param.name;
                             // GoogleTest does not accept spaces in parameter names, so "shake
                             // off" becomes "shakeoff"; row names must stay distinct without their
                             // spaces.
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace sky
