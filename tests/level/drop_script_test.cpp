/*
 * Checks what containers (boxes, chests and dying enemies) leave behind when they drop their loot.
 * The fixture's container() builds one, runs a frame so that its item count is drawn, and returns
 * it ready for Drop(). The tests read the outcome from the event log, the preferences, the manager
 * and the copies in the world. Cards saved in the preferences change the count or the items, so
 * those tests own a card before building the container, except the one that checks a card gained
 * too late.
 */
#include "level/drop_script.hpp"
#include "platform/animator.hpp"
#include "platform/circle_collider2d.hpp"
#include "platform/image.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "progress/progress_keys.hpp"
#include "support/play_scene.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace sky {
namespace {

constexpr const char* kCoinCopy = "Bronze(Clone)";
constexpr const char* kLifeCopy = "Life(Clone)";
constexpr const char* kPotionCopy = "Ground potion(Clone)";
constexpr Vec2 kContainerAt{3.0f, 2.0f};
// A mass other than 1 makes a throw that ignores mass give a different speed.
constexpr float kItemMass = 2.0f;

// EnemyChest sets both the chest and the enemy flag, to check that neither kind's card applies to
// the mix.
enum class Kind { Box, Chest, Enemy, EnemyChest };

// Loot as the level editor makes it: a body on the pick-up layer, frozen in place until thrown.
TemplateRef pickUp(const char* name) {
    constexpr int kPickupLayer = 13;
    return makeTemplate(name, [](GameObject& o) {
        o.setLayer(kPickupLayer);
        RigidbodySettings s;
        s.mass = kItemMass;
        s.constraints = RigidbodyConstraints::all();
        o.addComponent<Rigidbody2D>(s);
    });
}

class DropScriptTest : public test::PlaySceneTest {
protected:
    TemplateRef coin = pickUp("Bronze");
    TemplateRef life = pickUp("Life");
    TemplateRef groundPotion = pickUp("Ground potion");
    ClipId breakClip = clip();

    void SetUp() override {
        PlaySceneTest::SetUp();
        World::BuildScope build(world);
        GameObject& hud = world.createObject("HUD");
        for (int i = 0; i < 3; ++i) {
            manager->guiChests.push_back(&hud.createChild("HUD chest").addComponent<Image>());
        }
    }

    // A container as a level places it, started (its item count is drawn).
    DropScript& container(Kind kind, int minItems, int maxItems,
                          std::vector<TemplateRef> loot = {}) {
        DropScript* drop = nullptr;
        {
            World::BuildScope build(world);
            GameObject& o = world.createObject("Container");
            o.setLayer(kContainerLayer);
            o.transform().setPosition(kContainerAt);
            o.addComponent<CircleCollider2D>();
            o.addComponent<SpriteRenderer>();
            o.addComponent<AudioSource>();
            // Only a plain chest gets an animator, with the trigger "Open" that a test reads back.
            if (kind == Kind::Chest) {
                auto c = std::make_shared<AnimatorController>();
                c->addTrigger("Open").addState({"closed", {}});
                o.addComponent<Animator>().controller = c;
            }
            drop = &o.addComponent<DropScript>();
            drop->minItems = minItems;
            drop->maxItems = maxItems;
            // An empty list stands for the default of a single coin, so a test can't ask for a
            // container without loot this way.
            drop->loot = loot.empty() ? std::vector<TemplateRef>{coin} : std::move(loot);
            drop->Chest = kind == Kind::Chest || kind == Kind::EnemyChest;
            drop->enemy = kind == Kind::Enemy || kind == Kind::EnemyChest;
            drop->life = life;
            drop->potion = groundPotion;
            drop->breakSound = breakClip;
        }
        // The item count is drawn in this frame. Fields or cards changed after container() returns
        // come too late for it.
        frames(1);
        return *drop;
    }

    void own(int card) { prefs.SetInt(progress::cardKey(card), 1); }

    // The names of the copies dropped since the event log held `since` drops.
    std::map<std::string, int> dropped(std::size_t since = 0) const {
        // The log covers the whole test, so a test that breaks several containers passes the size
        // it noted before the drop to leave out the earlier ones.
        std::map<std::string, int> names;
        const auto all = events("item_dropped");
        for (std::size_t i = since; i < all.size(); ++i) {
            ++names[all[i]["name"].get<std::string>()];
        }
        return names;
    }
    int droppedCount(std::size_t since = 0) const {
        return static_cast<int>(events("item_dropped").size() - since);
    }

    GameObject& onlyCopy(const char* name) {
        GameObject* copy = world.find(name);
        EXPECT_NE(copy, nullptr);
        return *copy;
    }
};

// The set `counts` holds the exact counts that must turn up over all seeds, not just a range they
// must lie in.
struct CountCase {
    const char* label;
    Kind kind;
    bool moreItemsCard;
    int minItems;
    int maxItems;
    std::set<int> counts;
};

class DropScriptCountTest : public DropScriptTest,
                            public ::testing::WithParamInterface<CountCase> {};

TEST_P(DropScriptCountTest, DrawsTheItemCountOnceAtStartWithinItsRange) {
    const CountCase& c = GetParam();
    if (c.moreItemsCard) {
        own(5);
    }
    std::set<int> seen;
    // Each seed gives a repeatable draw. Sixty of them are plenty to meet each of at most four
    // possible counts, and comparing whole sets catches both a missing and an extra value.
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        world.random().setSeed(seed);
        DropScript& drop = container(c.kind, c.minItems, c.maxItems);
        // Containers and copies of earlier seeds stay in the world, so only drops logged after
        // this point belong to this one.
        const std::size_t before = events("item_dropped").size();
        drop.Drop();
        seen.insert(droppedCount(before));
    }
    EXPECT_EQ(seen, c.counts);
}

// The upper bound is exclusive, so 2 to 4 gives 2 or 3, yet equal bounds such as 3 and 3 give
// exactly 3. With card 5 a chest set to 2 to 4 gives 4 to 7, as if both bounds were doubled.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DropScriptCountTest,
    ::testing::Values(CountCase{"BoxUpperBoundExclusive", Kind::Box, false, 2, 4, {2, 3}},
                      CountCase{"EqualBoundsExact", Kind::Box, false, 3, 3, {3}},
                      CountCase{"ChestWithoutCard", Kind::Chest, false, 2, 4, {2, 3}},
                      CountCase{"ChestWithMoreItemsCard", Kind::Chest, true, 2, 4, {4, 5, 6, 7}},
                      CountCase{"CardDoesNotWidenBoxes", Kind::Box, true, 2, 4, {2, 3}},
                      CountCase{"CardDoesNotWidenEnemies", Kind::Enemy, true, 2, 4, {2, 3}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(DropScriptTest, OwningTheCardAfterStartLeavesTheCountAsDrawn) {
    // Equal bounds fix the count at 2, so any effect of the card bought afterwards would show.
    DropScript& drop = container(Kind::Chest, 2, 2);
    own(5);
    drop.Drop();
    EXPECT_EQ(droppedCount(), 2);
}

TEST_F(DropScriptTest, OpeningAnEmptyChestStillCountsItOnceAndKeepsItVisible) {
    // Starting from 4 tells adding one apart from writing a 1.
    prefs.SetInt(progress::kChests, 4);
    DropScript& chest = container(Kind::Chest, 0, 0);
    chest.Drop();
    EXPECT_EQ(droppedCount(), 0);
    EXPECT_EQ(manager->collectedChests, 1);
    EXPECT_EQ(prefs.GetInt(progress::kChests), 5);
    EXPECT_EQ(events("chest_opened").size(), 1u);
    EXPECT_TRUE(events("container_broken").empty());
    EXPECT_TRUE(chest.getComponent<Animator>()->GetTrigger("Open"));
    EXPECT_TRUE(chest.getComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(sourceOf(*worldSounds).clip, worldSounds->openChest);
    EXPECT_TRUE(sourceOf(*worldSounds).isPlaying());
}

TEST_F(DropScriptTest, BreakingABoxHidesItWithoutCountingAChest) {
    DropScript& box = container(Kind::Box, 1, 1);
    box.Drop();
    EXPECT_FALSE(box.getComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(manager->collectedChests, 0);
    EXPECT_EQ(prefs.GetInt(progress::kChests), 0);
    EXPECT_EQ(events("container_broken").size(), 1u);
    EXPECT_TRUE(events("chest_opened").empty());
    // The world's sound source stays silent here; a box makes its noise through its own source.
    EXPECT_FALSE(sourceOf(*worldSounds).isPlaying());
}

TEST_F(DropScriptTest, ADyingEnemyIsNeitherAChestNorABrokenContainer) {
    DropScript& enemy = container(Kind::Enemy, 1, 1);
    enemy.Drop();
    EXPECT_FALSE(enemy.getComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(events("container_broken").empty());
    EXPECT_TRUE(events("chest_opened").empty());
    EXPECT_EQ(prefs.GetInt(progress::kChests), 0);
}

// Only boxes and barrels crack as they break, and only with the sound switched on.
TEST_F(DropScriptTest, OnlyABreakingBoxOrBarrelSoundsItsBreak) {
    struct Case {
        Kind kind;
        int sound;
        bool heard;
    };
    for (const Case c : {Case{Kind::Box, 1, true}, Case{Kind::Box, 0, false},
                         Case{Kind::Chest, 1, false}, Case{Kind::Enemy, 1, false}}) {
        // Gives each case its own number: 1 and 0 for the box, 11 for the chest, 21 for the enemy.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.sound);
        prefs.SetInt(progress::kSound, c.sound);
        DropScript& broken = container(c.kind, 0, 0);
        broken.Drop();
        const AudioSource& source = *broken.getComponent<AudioSource>();
        // The clip is compared as well as the playing state, so another sound on the same source
        // wouldn't count as the break.
        EXPECT_EQ(source.isPlaying() && source.clip == breakClip, c.heard);
    }
}

TEST_F(DropScriptTest, AfterDropTheQueriesNoLongerFindIt) {
    constexpr LayerMask kDropLayers = (1u << kContainerLayer) | (1u << kPumpLayer);
    DropScript& box = container(Kind::Box, 1, 1);
    // The query must find the container first, or the empty results below would prove nothing.
    ASSERT_EQ(world.physics().overlapCircleAll(kContainerAt, 1.0f, kDropLayers).size(), 1u);
    box.Drop();
    // A melee strike and a potion burst can both query in the frame of the break.
    EXPECT_TRUE(world.physics().overlapCircleAll(kContainerAt, 1.0f, kDropLayers).empty());
    // The collider is gone as soon as Drop() returns, not at the end of the frame, so a second hit
    // in the same frame can't break the box again.
    EXPECT_EQ(box.getComponent<CircleCollider2D>(), nullptr);
    frames(1);
    EXPECT_TRUE(world.physics().overlapCircleAll(kContainerAt, 1.0f, kDropLayers).empty());
}

// One card on one kind of container. `perkCopy` names the item the card should mix into the loot
// there.
struct PerkCase {
    const char* label;
    Kind kind;
    int card;
    const char* perkCopy; // nullptr: the card changes nothing here
};

class DropScriptPerkTest : public DropScriptTest, public ::testing::WithParamInterface<PerkCase> {};

TEST_P(DropScriptPerkTest, ACardSwapsInItsItemOnlyWhereItApplies) {
    // At one roll in ten, 300 items give 30 perks on average with a standard deviation of about 5,
    // so the limits of 10 and 60 lie well outside ordinary chance.
    constexpr int kItems = 300;
    const PerkCase& c = GetParam();
    own(c.card);
    container(c.kind, kItems, kItems).Drop();
    const auto names = dropped();
    int perks = 0;
    // Both perk items are looked for in each case, so a card that brings in the wrong one is
    // caught too.
    for (const char* perkName : {kLifeCopy, kPotionCopy}) {
        // at() throws for a name that was never dropped, hence the check before it.
        if (names.contains(perkName)) {
            perks += names.at(perkName);
            if (c.perkCopy) {
                EXPECT_STREQ(perkName, c.perkCopy);
            }
        }
    }
    // Perks and coins must add up to 300: a perk takes the place of a coin and is not an extra
    // item.
    EXPECT_EQ(perks + (names.contains(kCoinCopy) ? names.at(kCoinCopy) : 0), kItems);
    if (c.perkCopy) {
        // One roll in ten: 30 expected; far from none and far from every item.
        EXPECT_GT(perks, 10);
        EXPECT_LT(perks, 60);
    } else {
        EXPECT_EQ(perks, 0);
    }
}

// Card 4 works on boxes, 8 on enemies and 9 on chests. The other pairings must leave the loot as
// it is, and an enemy that is also a chest gets nothing from 8 or 9.
INSTANTIATE_TEST_SUITE_P(
    Cards, DropScriptPerkTest,
    ::testing::Values(PerkCase{"BoxCard4", Kind::Box, 4, kLifeCopy},
                      PerkCase{"ChestCard4", Kind::Chest, 4, nullptr},
                      PerkCase{"EnemyCard4", Kind::Enemy, 4, nullptr},
                      PerkCase{"EnemyCard8", Kind::Enemy, 8, kLifeCopy},
                      PerkCase{"BoxCard8", Kind::Box, 8, nullptr},
                      PerkCase{"ChestCard8", Kind::Chest, 8, nullptr},
                      PerkCase{"ChestCard9", Kind::Chest, 9, kPotionCopy},
                      PerkCase{"BoxCard9", Kind::Box, 9, nullptr},
                      PerkCase{"EnemyCard9", Kind::Enemy, 9, nullptr},
                      PerkCase{"EnemyChestCard8", Kind::EnemyChest, 8, nullptr},
                      PerkCase{"EnemyChestCard9", Kind::EnemyChest, 9, nullptr}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(DropScriptTest, TheGroundPotionLeavesTheLootListAfterItsFirstDrop) {
    // With two equal choices, 40 draws make it all but certain that the potion comes up. It then
    // leaves the list, so the other 39 items are coins.
    DropScript& box = container(Kind::Box, 40, 40, {groundPotion, coin});
    box.Drop();
    const auto names = dropped();
    EXPECT_EQ(names.at(kPotionCopy), 1);
    EXPECT_EQ(names.at(kCoinCopy), 39);
    EXPECT_EQ(box.loot, std::vector<TemplateRef>{coin});
}

TEST_F(DropScriptTest, ALootListEmptiedByItsGroundPotionDropsNothingMore) {
    // Three items are asked for, but the only entry is used up by the first, so the drop has to
    // stop on an empty list rather than pick from it.
    DropScript& box = container(Kind::Box, 3, 3, {groundPotion});
    box.Drop();
    EXPECT_EQ(dropped(), (std::map<std::string, int>{{kPotionCopy, 1}}));
}

TEST_F(DropScriptTest, AChestWithThePotionCardCanStillDropSeveralPotions) {
    own(9);
    container(Kind::Chest, 100, 100, {groundPotion, coin}).Drop();
    // The card's swap doesn't go through the loot list, so potions keep coming after the listed
    // one is gone; about ten are expected among 100 items.
    EXPECT_GT(dropped().at(kPotionCopy), 1);
}

TEST_F(DropScriptTest, ThrowsEachCopyUpFromJustAboveWithOneStepOfForce) {
    container(Kind::Box, 1, 1).Drop();
    GameObject& copy = onlyCopy(kCoinCopy);
    // From a container at (3, 2) the copy starts at (3, 2.25).
    EXPECT_EQ(copy.transform().position(), (kContainerAt + Vec2{0.0f, 0.25f}));
    auto& body = *copy.getComponent<Rigidbody2D>();
    const RigidbodyConstraints c = body.constraints();
    // The template freezes everything, so the drop must release both directions for the throw to
    // move the copy. Rotation stays frozen.
    EXPECT_FALSE(c.freezePositionX);
    EXPECT_FALSE(c.freezePositionY);
    EXPECT_TRUE(c.freezeRotation);

    frames(1);
    // Force over mass for one 1/60 s step, on top of that step's gravity.
    const Vec2 v = body.velocity();
    const float step = GameTime::kFixedDeltaTime;
    const float gravity = world.physics().gravity().y * step;
    constexpr float kSlack = 1e-3f;
    // For a mass of 2 and a step of 1/60 s, a sideways force of at most 35 gives up to about 0.29
    // units a second, and an upward force of 200 to 275 gives about 1.67 to 2.29.
    EXPECT_LE(std::abs(v.x), 35.0f / kItemMass * step + kSlack);
    EXPECT_GE(v.y - gravity, 200.0f / kItemMass * step - kSlack);
    EXPECT_LE(v.y - gravity, 275.0f / kItemMass * step + kSlack);
    frames(1);
    EXPECT_FLOAT_EQ(body.velocity().y, v.y + gravity); // once, not every step
}

TEST_F(DropScriptTest, TheCopyGetsItsPickUpBoxThenItsLandingCircle) {
    constexpr int kBoxFrames = 15;   // 0.25 s
    constexpr int kCircleFrames = 6; // 0.1 s
    container(Kind::Box, 1, 1).Drop();
    GameObject& copy = onlyCopy(kCoinCopy);
    // Frames 1 to 14 must pass with no collider of any shape; the pick-up box comes on frame 15.
    // Until then the copy can't be collected.
    for (int f = 1; f < kBoxFrames; ++f) {
        frames(1);
        ASSERT_EQ(copy.getComponent<Collider2D>(), nullptr) << "frame " << f;
    }
    frames(1);
    auto* box = copy.getComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, (Vec2{1.25f, 1.25f}));
    EXPECT_EQ(box->bounds().w, 1.25f);
    // The circle follows six frames after the box, on frame 21. It is solid, unlike the box, and
    // is what lets the copy land.
    for (int f = 1; f < kCircleFrames; ++f) {
        frames(1);
        ASSERT_EQ(copy.getComponent<CircleCollider2D>(), nullptr) << "frame " << f;
    }
    frames(1);
    auto* circle = copy.getComponent<CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_FALSE(circle->isTrigger);
}

TEST_F(DropScriptTest, ACopyRemovedBeforeItsCollidersArriveIsLeftAlone) {
    // Frame 5 is before the box arrives at 15, and frame 18 falls between the box and the circle
    // at 21, so each of the two waits is cut short once.
    for (const int removeAfterFrames : {5, 18}) {
        SCOPED_TRACE(removeAfterFrames);
        container(Kind::Box, 1, 1).Drop();
        GameObject& copy = onlyCopy(kCoinCopy);
        const GameObject::Id id = copy.id();
        frames(removeAfterFrames);
        world.destroy(copy);
        // Thirty more frames run past both arrival times, so a late step that still reached for
        // the removed copy would show here.
        frames(30);
        EXPECT_EQ(world.object(id), nullptr);
    }
}

TEST_F(DropScriptTest, ADroppedCopyLandsOnTheFloor) {
    addFloor(-10.0f, 10.0f, 0.0f);
    container(Kind::Box, 1, 1).Drop();
    GameObject& copy = onlyCopy(kCoinCopy);
    // Four seconds cover the throw, the arrival of both colliders and the fall back to the floor
    // at height 0.
    seconds(4.0f);
    EXPECT_NEAR(copy.transform().position().y, 0.5f, 0.05f); // resting on its circle
}

} // namespace
} // namespace sky
