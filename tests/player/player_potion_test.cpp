/*
 * Drives the player's potion stock through throws and ground pick-ups and checks that the count,
 * the icon colours, the cue sound and the logged event agree. Tests that want the usual stock call
 * `addPlayer`, which also runs the first frames; the two that set up the stock or the perk
 * beforehand call `buildPlayer` themselves and make their changes before `frames(1)`. A pick-up
 * takes effect as frames advance with its box over the player's body. The icon at index n stands
 * for potion n + 1, so a row of colours reads as the count.
 */
#include "player/player_scene.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace sky {
namespace {

constexpr const char* kPickupTag = "Ground potion";

class PlayerPotionTest : public test::PlayerSceneTest {
protected:
    // Needs a built player: the pointer is null until `buildPlayer` has filled `player`.
    PlayerPotion& potions() { return *player.potions; }
};

TEST_F(PlayerPotionTest, StartFillsTheIconsOfTheStockAndLeavesTheRest) {
    addFloor(-20.0f, 20.0f);
    player = buildPlayer(world);
    player.potions->totalPotion = 2;
    frames(1);
    // With a stock of 2 the start paints icons 0 and 1 and does not dim the third, which keeps its
    // editor colour.
    EXPECT_EQ(colours(player.icons),
              (std::vector<Color>{kFull, kFull, kEditorColour, kEditorColour}));
    EXPECT_EQ(potions().maxPotions(), 3);
    EXPECT_FALSE(player.extraPotion->activeSelf());
}

TEST_F(PlayerPotionTest, ThrowingTheLastPotionDimsTheFirstIcon) {
    addPlayer();
    // One row for the icons after each throw from a stock of 3: the count drops to 2, 1, then 0,
    // and the icon at the new count dims.
    const std::vector<std::vector<Color>> expected{{kFull, kFull, kSpent, kEditorColour},
                                                   {kFull, kSpent, kSpent, kEditorColour},
                                                   {kSpent, kSpent, kSpent, kEditorColour}};
    for (const auto& icons : expected) {
        potions().UsePotion();
        EXPECT_EQ(colours(player.icons), icons);
    }
    EXPECT_EQ(potions().totalPotion, 0);
    potions().UsePotion();
    EXPECT_EQ(potions().totalPotion, 0) << "an empty stock stays empty";
    EXPECT_EQ(colours(player.icons), expected.back());
}

TEST_F(PlayerPotionTest, APickUpRefillsTheNextIconWithItsCue) {
    addPlayer();
    potions().UsePotion();
    potions().UsePotion();
    for (bool trigger : {true, false}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        // The count before the pick-up is also the index of the icon it fills: 1 on the first
        // pass, 2 on the second.
        const int before = potions().totalPotion;
        const GameObject::Id pickup = addTouching(kPickupTag, kPickupLayer, trigger).id();
        frames(1);
        EXPECT_FALSE(present(pickup));
        EXPECT_EQ(potions().totalPotion, before + 1);
        EXPECT_EQ(player.icons[static_cast<std::size_t>(before)]->color, kFull);
        EXPECT_EQ(playing(*worldSounds), worldSounds->pickUpPotion);
        frames(kSettleFrames);
    }
    EXPECT_EQ(events("potion_picked").size(), 2u);
}

TEST_F(PlayerPotionTest, APickUpWithAFullStockIsUsedUpForNothing) {
    addPlayer();
    const GameObject::Id pickup = addTouching(kPickupTag, kPickupLayer).id();
    frames(1);
    EXPECT_FALSE(present(pickup));
    EXPECT_EQ(potions().totalPotion, 3);
    EXPECT_EQ(playing(*worldSounds), worldSounds->pickUpPotion);
    EXPECT_EQ(colours(player.icons), (std::vector<Color>{kFull, kFull, kFull, kEditorColour}));
    EXPECT_EQ(events("potion_picked").size(), 1u);
}

TEST_F(PlayerPotionTest, OtherObjectsAreLeftAlone) {
    addPlayer();
    potions().UsePotion();
    const GameObject::Id sign = addTouching("Sign", kPickupLayer).id();
    frames(1);
    EXPECT_TRUE(present(sign));
    EXPECT_EQ(potions().totalPotion, 2);
    EXPECT_EQ(playing(*worldSounds), ClipId{});
    EXPECT_TRUE(events("potion_picked").empty());
}

// Both of the player's boxes meet the pick-up in the same step.
TEST_F(PlayerPotionTest, APickUpMetTwiceInOneStepCountsOnce) {
    addPlayer();
    {
        // The extra box is centred where the body box is, so the pick-up overlaps both.
        World::BuildScope build(world);
        auto& inner = player.object->addComponent<BoxCollider2D>();
        inner.size = {0.4f, 0.4f};
        inner.offset = kBoxOffset;
    }
    // Two throws leave 1 of 3, so counting the pick-up twice would give 3 and not be hidden by the
    // maximum.
    potions().UsePotion();
    potions().UsePotion();
    addTouching(kPickupTag, kPickupLayer);
    frames(1);
    EXPECT_EQ(potions().totalPotion, 2);
    EXPECT_EQ(events("potion_picked").size(), 1u);
}

TEST_F(PlayerPotionTest, TheExtraPotionStartsTheLevelWithFourWhateverTheEditorSays) {
    addFloor(-20.0f, 20.0f);
    player = buildPlayer(world);
    player.potions->totalPotion = 1;
    // Called before the first frame, so the start sees the perk and the 1 set above gives way to
    // 4.
    potions().ExtraPotion();
    frames(1);
    EXPECT_EQ(potions().totalPotion, 4);
    EXPECT_EQ(potions().maxPotions(), 4);
    EXPECT_TRUE(player.extraPotion->activeSelf());
    EXPECT_EQ(colours(player.icons), (std::vector<Color>(4, kFull)));
    potions().UsePotion();
    EXPECT_EQ(player.icons[3]->color, kSpent);
    addTouching(kPickupTag, kPickupLayer);
    frames(1);
    EXPECT_EQ(potions().totalPotion, 4);
    EXPECT_EQ(player.icons[3]->color, kFull);
}

} // namespace
} // namespace sky
