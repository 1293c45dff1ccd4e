/*
 * Saves kill flags for four enemy kinds, runs a frame, and compares each card's sprite texture and
 * tint with them. The card at index n belongs to kind n, in the gallery's list as in the keys. The
 * flags must be stored before the first frame, because a later save does not change the cards.
 */
#include "menu/enemies_cards.hpp"
#include "platform/image.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <string>

namespace sky {
namespace {

// The four cards get consecutive ids from 100, so a swapped portrait shows up as a different
// number.
constexpr std::uint32_t kFirstPortrait = 100;
constexpr int kKinds = 4;

// A gallery over a store that has never been reset, so a kind's key may be absent.
class EnemiesCardsTest : public ::testing::Test {
protected:
    // Declaration order matters: the world holds a pointer to prefs, which needs the folder, so
    // members are built in this order and destroyed in reverse.
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    World world{WorldServices{&prefs}};
    EnemiesCards* gallery = nullptr;

    EnemiesCardsTest() {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Enemy cards");
        gallery = &o.addComponent<EnemiesCards>();
        for (int kind = 0; kind < kKinds; ++kind) {
            Image& image = o.createChild("Enemy " + std::to_string(kind)).addComponent<Image>();
            image.sprite.texture = TextureId{portrait(kind)};
            gallery->enemyCards.push_back(&image);
        }
    }

    static std::uint32_t portrait(int kind) {
        return kFirstPortrait + static_cast<std::uint32_t>(kind);
    }
    std::uint32_t shown(int kind) const {
        return gallery->enemyCards[static_cast<std::size_t>(kind)]->sprite.texture.value;
    }
    bool darkened(int kind) const {
        return gallery->enemyCards[static_cast<std::size_t>(kind)]->color ==
               EnemiesCards::kLockedTint;
    }
};

// Every card keeps its own kind's portrait; the kinds not yet killed show it darkened.
TEST_F(EnemiesCardsTest, KilledKindsShowTheirPortraitOthersTheirOwnShapeDark) {
    prefs.SetInt(progress::enemyKey(0), 1);
    prefs.SetInt(progress::enemyKey(2), 0);
    prefs.SetInt(progress::enemyKey(3), 1);
    world.frame(GameTime::kFixedDeltaTime);
    // A stored 0, as for kind 2, and an absent key both count as locked.
    const bool locked[kKinds] = {false, true, true, false}; // kind 1's key is absent
    for (int kind = 0; kind < kKinds; ++kind) {
        EXPECT_EQ(shown(kind), portrait(kind)) << kind;
        EXPECT_EQ(darkened(kind), locked[kind]) << kind;
        // Not being darkened is not enough: an unlocked card has to be exactly white.
        EXPECT_EQ(gallery->enemyCards[static_cast<std::size_t>(kind)]->color == Color::white(),
                  !locked[kind])
            << kind;
    }
}

TEST_F(EnemiesCardsTest, GalleryShowsTheKillsSavedWhenTheMenuStarted) {
    world.frame(GameTime::kFixedDeltaTime);
    prefs.SetInt(progress::enemyKey(1), 1);
    world.frame(GameTime::kFixedDeltaTime);
    EXPECT_TRUE(darkened(1));
}

} // namespace
} // namespace sky
