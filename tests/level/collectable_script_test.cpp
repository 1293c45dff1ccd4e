/*
 * Checks a flame that bobs in place and is collected when the player touches it. The fixture
 * builds one flame with a trigger area, and toucher() makes bodies that wait far away until
 * touch() moves them onto it and runs a frame. The tests then read the results from the manager's
 * count, the saved preferences, the event log, the world's sounds and the effect copy left behind.
 */
#include "level/collectable_script.hpp"
#include "platform/animator.hpp"
#include "platform/image.hpp"
#include "platform/rigidbody2d.hpp"
#include "progress/progress_keys.hpp"
#include "support/play_scene.hpp"

#include <algorithm>

namespace sky {
namespace {

constexpr Vec2 kFlameAt{2.0f, 3.0f};
constexpr Vec2 kAway{20.0f, 3.0f};
// Distance the flame travels above and below its start height before it turns back.
constexpr float kReach = 0.175f;
constexpr float kStep = 0.65f / 60.0f; // one frame of bobbing

class CollectableScriptTest : public test::PlaySceneTest {
protected:
    // The controller declares the trigger "Play" and one idle state, enough for a test to see that
    // the trigger was set on the spawned copy.
    TemplateRef effect = makeTemplate("Flame effect", [](GameObject& o) {
        auto c = std::make_shared<AnimatorController>();
        c->addTrigger("Play").addState({"idle", {}});
        o.addComponent<Animator>().controller = c;
    });
    // The pointer is usable only while the flame exists. The id outlives it, which lets
    // flameGone() ask the world whether the object is still there.
    GameObject* flame = nullptr;
    GameObject::Id flameId = 0;

    void SetUp() override {
        PlaySceneTest::SetUp();
        World::BuildScope build(world);
        GameObject& hud = world.createObject("HUD");
        for (int i = 0; i < 3; ++i) {
            manager->guiFlames.push_back(&hud.createChild("HUD flame").addComponent<Image>());
        }
        flame = &world.createObject("Flame");
        flame->transform().setPosition(kFlameAt);
        auto& area = flame->addComponent<BoxCollider2D>();
        area.isTrigger = true;
        area.size = {0.5f, 0.5f};
        flame->addComponent<CollectableScript>().effect = effect;
        flameId = flame->id();
    }

    // A body that can enter the flame's area; `colliders` side by side, all over its position.
    GameObject& toucher(const char* tag, int layer, int colliders = 1) {
        World::BuildScope build(world);
        GameObject& o = world.createObject(tag);
        o.setTag(tag);
        o.setLayer(layer);
        // It starts 18 units to the right of the flame, so nothing touches until a test calls
        // touch().
        o.transform().setPosition(kAway);
        RigidbodySettings s;
        // Without gravity the body keeps its height through the frames before and after the touch.
        s.gravityScale = 0.0f;
        o.addComponent<Rigidbody2D>(s);
        for (int i = 0; i < colliders; ++i) {
            o.addComponent<BoxCollider2D>().offset = {0.1f * static_cast<float>(i), 0.0f};
        }
        return o;
    }
    void touch(GameObject& who) {
        // The flame's current position is used, not kFlameAt, because bobbing has moved it by now.
        who.transform().setPosition(flame->transform().position());
        frames(1);
    }
    bool flameGone() const { return world.object(flameId) == nullptr; }
};

TEST_F(CollectableScriptTest, BobsWithinItsRangeAroundTheStartHeight) {
    frames(1);
    float lowest = kFlameAt.y;
    float highest = kFlameAt.y;
    for (int f = 0; f < 300; ++f) {
        frames(1);
        const float y = flame->transform().position().y;
        // The flame may pass its reach by up to one step before turning: 3 + 0.175 + 0.0108 is
        // about 3.186 at the top. The extra 1e-4 absorbs rounding.
        ASSERT_LE(y, kFlameAt.y + kReach + kStep + 1e-4f) << "frame " << f;
        ASSERT_GE(y, kFlameAt.y - kReach - kStep - 1e-4f) << "frame " << f;
        EXPECT_EQ(flame->transform().position().x, kFlameAt.x);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    // Together with the limits in the loop, this shows that the turn comes after the reach is
    // crossed, not at it. A full cycle of about 0.7 units at 0.65 units a second takes just over a
    // second, so 300 frames hold several.
    EXPECT_GT(highest, kFlameAt.y + kReach);
    EXPECT_LT(lowest, kFlameAt.y - kReach);
}

TEST_F(CollectableScriptTest, AwayFromThePlayerOnlyItsPictureBobsUntilThePlayerComesNear) {
    GameObject& player = toucher("Player", kPlayerLayer);
    // This is x = 60, 40 units from the player waiting at x = 20.
    const Vec2 far{kAway.x + 40.0f, kFlameAt.y};
    constexpr Vec2 kPictureOffset{0.0f, 0.25f};
    GameObject* distant = nullptr;
    GameObject* picture = nullptr;
    {
        World::BuildScope build(world);
        distant = &world.createObject("Distant flame");
        distant->transform().setPosition(far);
        auto& area = distant->addComponent<BoxCollider2D>();
        area.isTrigger = true;
        area.size = {0.5f, 0.5f};
        picture = &distant->createChild("Picture");
        picture->transform().setLocalPosition(kPictureOffset);
        auto& script = distant->addComponent<CollectableScript>();
        script.effect = effect;
        script.picture = picture;
    }
    float lowest = far.y;
    float highest = far.y;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        // Exact equality: while the player is away the object that carries the trigger area must
        // not move at all.
        ASSERT_EQ(distant->transform().position(), far) << "frame " << f;
        // Taking off the picture's own offset gives the height at which the flame itself would be.
        const float drawn = picture->transform().position().y - kPictureOffset.y;
        lowest = std::min(lowest, drawn);
        highest = std::max(highest, drawn);
    }
    EXPECT_GT(highest, far.y + kReach) << "its picture bobs as the flame would";
    EXPECT_LT(lowest, far.y - kReach);

    // The player comes near: the flame stands where its picture was going, and the picture on it.
    player.transform().setPosition({far.x - 2.0f, far.y});
    frames(1);
    const float drawn = picture->transform().position().y - kPictureOffset.y;
    EXPECT_NE(distant->transform().position().y, far.y);
    EXPECT_NEAR(distant->transform().position().y, drawn, 1e-5f);
    EXPECT_EQ(distant->transform().position().x, far.x);
    // One more frame shows that the two now move together: the picture keeps its 0.25 above the
    // flame and does not bob a second time on top of it.
    frames(1);
    EXPECT_NEAR(picture->transform().position().y - distant->transform().position().y,
                kPictureOffset.y, 1e-5f);
}

TEST_F(CollectableScriptTest, ThePlayerPicksItUpOnce) {
    // Starting from 7 shows that the pick-up adds to the saved total, giving 8, while the
    // manager's own count goes from 0 to 1.
    prefs.SetInt(progress::kFlames, 7);
    // Two colliders entering in the same step must not count the flame twice.
    GameObject& player = toucher("Player", kPlayerLayer, 2);
    frames(2);
    touch(player);
    EXPECT_EQ(manager->collectedFlames, 1);
    EXPECT_EQ(prefs.GetInt(progress::kFlames), 8);
    EXPECT_EQ(events("flame").size(), 1u);
    EXPECT_TRUE(flameGone());
    EXPECT_EQ(sourceOf(*worldSounds).clip, worldSounds->flameClip);
    EXPECT_TRUE(sourceOf(*worldSounds).isPlaying());
    GameObject* copy = world.find("Flame effect(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getComponent<Animator>()->GetTrigger("Play"));
    // The copy appears at the height the flame had when touched, which can be anywhere in its bob.
    EXPECT_NEAR(copy->transform().position().y, kFlameAt.y, kReach + kStep);
    // The id is taken while the copy still exists, since the copy must be gone five seconds later.
    const GameObject::Id copyId = copy->id();
    seconds(5.0f);
    EXPECT_EQ(world.object(copyId), nullptr);
    EXPECT_EQ(prefs.GetInt(progress::kFlames), 8);
}

TEST_F(CollectableScriptTest, OtherObjectsNeitherCountNorRemoveIt) {
    for (const char* tag : {"Enemy", "Untagged", "Ground potion"}) {
        SCOPED_TRACE(tag);
        GameObject& other = toucher(tag, kEnemyLayer);
        frames(1);
        touch(other);
        frames(2);
        // Each object is removed before the next one comes, so a failure belongs to the tag in the
        // trace.
        world.destroy(other);
    }
    EXPECT_FALSE(flameGone());
    EXPECT_EQ(manager->collectedFlames, 0);
    EXPECT_EQ(prefs.GetInt(progress::kFlames), 0);
    EXPECT_TRUE(events("flame").empty());
    EXPECT_EQ(world.find("Flame effect(Clone)"), nullptr);
}

} // namespace
} // namespace sky
