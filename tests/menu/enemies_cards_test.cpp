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

constexpr std::uint32_t kLockedTexture = 1;
constexpr std::uint32_t kFirstPortrait = 100;
constexpr int kKinds = 4;

// A gallery over a store that has never been reset, so a kind's key may be absent.
class EnemiesCardsTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    Preferences prefs{folder.path()};
    World world{WorldServices{&prefs}};
    EnemiesCards* gallery = nullptr;

    EnemiesCardsTest() {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Enemy cards");
        gallery = &o.addComponent<EnemiesCards>();
        gallery->lockedSprite.texture = TextureId{kLockedTexture};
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
};

TEST_F(EnemiesCardsTest, KilledKindsKeepTheirPortraitOthersAreLocked) {
    prefs.SetInt(progress::enemyKey(0), 1);
    prefs.SetInt(progress::enemyKey(2), 0);
    prefs.SetInt(progress::enemyKey(3), 1);
    world.frame(GameTime::kFixedDeltaTime);
    EXPECT_EQ(shown(0), portrait(0));
    EXPECT_EQ(shown(1), kLockedTexture) << "absent key";
    EXPECT_EQ(shown(2), kLockedTexture);
    EXPECT_EQ(shown(3), portrait(3));
}

TEST_F(EnemiesCardsTest, GalleryShowsTheKillsSavedWhenTheMenuStarted) {
    world.frame(GameTime::kFixedDeltaTime);
    prefs.SetInt(progress::enemyKey(1), 1);
    world.frame(GameTime::kFixedDeltaTime);
    EXPECT_EQ(shown(1), kLockedTexture);
}

} // namespace
} // namespace sky
