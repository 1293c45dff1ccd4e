/*
 * Builds every registered enemy kind and checks it has the parts and settings that all enemies
 * share, then checks that no other level prefab passes for an enemy. The list of kinds comes from
 * the enemy registry itself, so a newly registered kind is covered without an edit here. The first
 * test puts all kinds on one generated map and inspects them in a running level. The second builds
 * each level prefab in a bare world and compares what it finds with that same list.
 */
#include "enemies/enemy_health.hpp"
#include "enemies/enemy_kinds.hpp"
#include "enemies/enemy_kit.hpp"
#include "level/drop_script.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "rules/layers.hpp"
#include "scenes/enemy_prefabs.hpp"
#include "scenes/level_prefabs.hpp"
#include "scenes/prefab_parts.hpp"
#include "scenes/prefab_registry.hpp"
#include "support/game_level.hpp"
#include "support/tiled_json.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;
using test::GameLevel;
namespace tiled = test::tiled;

// The settings every enemy takes, given values no kind has by default.
constexpr int kHp = 7;
// Differs from kMaxItems, so a prefab that swapped the two limits would fail the drop checks.
constexpr int kMinItems = 2;
constexpr int kMaxItems = 4;
constexpr int kColumnsApart = 3;
constexpr int kFloorRow = 3;

// Registers the enemy prefabs without building any of them. The names are copied into strings, so
// the list stays valid after the scratch world and the registry are gone.
std::vector<std::string> enemyKinds() {
    test::HeadlessWorld scratch;
    PrefabRegistry enemies;
    registerEnemyPrefabs(enemies, std::make_shared<AnimatorCache>(scratch.sprites));
    std::vector<std::string> kinds;
    for (const Prefab& prefab : enemies.prefabs()) {
        kinds.push_back(prefab.name);
    }
    return kinds;
}

// Every kind on one floor, each object named after its kind, with the shared settings given.
json allKinds(const std::vector<std::string>& kinds) {
    // The two extra steps leave room for the player on the left and a gap before the right wall.
    // With 2 kinds the width is 12: the enemies stand in columns 4 and 7, and the wall is column
    // 11.
    const int width = kColumnsApart * (static_cast<int>(kinds.size()) + 2);
    const std::string open = "#" + std::string(width - 2, '.') + "#";
    json objects = nlohmann::json::array({tiled::startOn(1, kFloorRow - 1)});
    int column = 1;
    for (const std::string& kind : kinds) {
        column += kColumnsApart;
        // The middle of the column across and the top edge of the row above the floor, in pixels
        // with y growing downwards.
        const Vec2 at{static_cast<float>(column * tiled::kPixels + tiled::kPixels / 2),
                      static_cast<float>((kFloorRow - 1) * tiled::kPixels)};
        objects.push_back(tiled::point(column, kind, at, kind,
                                       {tiled::property("hp", "int", kHp),
                                        tiled::property("minItems", "int", kMinItems),
                                        tiled::property("maxItems", "int", kMaxItems)}));
    }
    return tiled::tiledMap({open, open, open, std::string(width, '#')}, objects, "tiles_stage1");
}

TEST(EnemyPrefabsTest, EveryKindSpawnsWithWhatEveryEnemyHas) {
    const std::vector<std::string> kinds = enemyKinds();
    ASSERT_FALSE(kinds.empty());
    GameLevel level(allKinds(kinds));
    level.frames(1);
    // Shared by all passes of the loop below, since a repeated gallery index only shows when kinds
    // are compared with each other.
    std::set<int> cards;
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const GameObject& enemy = level.object(kind);
        EXPECT_EQ(enemy.layer(), rules::kEnemyLayer);
        const auto* body = enemy.getComponent<Rigidbody2D>();
        // The pointer checks that guard a later dereference are ASSERTs: a missing part ends the
        // whole test there, while a failed EXPECT lets the remaining checks run.
        ASSERT_NE(body, nullptr);
        const auto* collider = enemy.getComponent<Collider2D>();
        ASSERT_NE(collider, nullptr);
        // A flyer (a body nothing moves but itself) lets the player's body through; the strikes
        // find it all the same.
        if (body->bodyType() == BodyType::Dynamic) {
            EXPECT_FALSE(collider->isTrigger) << "the player's strikes and body meet a solid one";
        }
        EXPECT_NE(enemy.getComponent<SpriteRenderer>(), nullptr);
        const auto* anim = enemy.getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_NE(anim->controller, nullptr);
        EXPECT_NE(enemy.getComponent<AudioSource>(), nullptr);

        const auto* health = enemy.getComponent<EnemyHealth>();
        ASSERT_NE(health, nullptr);
        // Since no kind has 7 by default, this value can only have come from the map's property.
        EXPECT_EQ(health->Hp, kHp);
        ASSERT_NE(health->healthBar, nullptr);
        // Being a child of the enemy's transform is what makes the bar move along with it.
        EXPECT_EQ(health->healthBar->transform().parent(), &enemy.transform());
        EXPECT_NE(health->hitParticles, nullptr);
        EXPECT_NE(health->hitSound, ClipId{});
        // insert reports false in `second` when the index is already in the set, so the later of
        // two kinds sharing a card is the one that fails.
        EXPECT_TRUE(cards.insert(health->index).second) << "its gallery card is another kind's";
        // Both bounds must hold before the lookup below: an index of -1 cast to size_t would
        // become a huge number and read far outside the array.
        ASSERT_GE(health->index, 0);
        ASSERT_LT(health->index, static_cast<int>(kEnemyKinds.size()));
        EXPECT_EQ(kEnemyKinds[static_cast<std::size_t>(health->index)], kind)
            << "the gallery names its card after another kind";

        const auto* drop = enemy.getComponent<DropScript>();
        ASSERT_NE(drop, nullptr);
        EXPECT_TRUE(drop->enemy);
        EXPECT_FALSE(drop->loot.empty());
        EXPECT_EQ(drop->minItems, kMinItems);
        EXPECT_EQ(drop->maxItems, kMaxItems);
    }

    // The designer's overlay shows every ground kind's attack circle, whichever behaviour it has.
    // A flyer's own tests hold it to what it shows: a bomber strikes with nothing of its own, its
    // bombs show their blasts.
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        const GameObject& enemy = level.object(kind);
        // Fresh for each kind and filled from this enemy's components alone, so one kind's circle
        // cannot satisfy the check for another.
        DebugShapes shapes;
        for (const auto& component : enemy.components()) {
            component->debugShapes(shapes);
        }
        const auto shown = [&](Color colour) {
            // Only the colour is compared; where the circle lies and how large it is are not
            // checked here.
            return std::any_of(
                shapes.circles.begin(), shapes.circles.end(),
                [colour](const DebugShapes::Circle& c) { return c.colour == colour; });
        };
        // The body is used without a null check because the first loop has already asserted it for
        // every kind.
        if (enemy.getComponent<Rigidbody2D>()->bodyType() == BodyType::Dynamic) {
            EXPECT_TRUE(shown(enemy_kit::kAttackColour));
        }
    }
}

// An enemy made anywhere else would miss what the shared builder gives every kind.
TEST(EnemyPrefabsTest, NoOtherPrefabOfTheLevelsIsAnEnemy) {
    const std::vector<std::string> kinds = enemyKinds();
    const std::set<std::string> enemies(kinds.begin(), kinds.end());
    test::HeadlessWorld scratch;
    PrefabRegistry prefabs;
    registerLevelPrefabs(prefabs, scratch.sprites);
    const TiledMap map;
    for (const Prefab& prefab : prefabs.prefabs()) {
        SCOPED_TRACE(prefab.name);
        // Only the type is filled in and the map is empty, so no setting from a map takes part in
        // the build.
        MapObject placed;
        placed.type = prefab.name;
        World::BuildScope build(scratch.world);
        GameObject& o = scratch.world.createObject(prefab.name);
        prefab.build(o, prefabs.settingsFor(map, placed));
        // Either sign is enough, so a prefab with just the layer or just the health component
        // still counts as an enemy.
        const bool enemy = o.layer() == rules::kEnemyLayer || o.getComponent<EnemyHealth>();
        // Equality checks both directions: a stranger that looks like an enemy fails, and so does
        // a listed kind that shows neither sign.
        EXPECT_EQ(enemy, enemies.contains(prefab.name));
    }
}

} // namespace
} // namespace sky
