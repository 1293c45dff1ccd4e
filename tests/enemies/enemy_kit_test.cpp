#include "enemies/enemy_health.hpp"
#include "enemies/enemy_kit.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "player/player_health.hpp"
#include "rules/tags.hpp"
#include "support/play_scene.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace sky {
namespace {

using enemy_kit::kLeft;
using enemy_kit::kRight;
constexpr float kAttackOffset = 0.6f;
constexpr float kAttackRange = 0.5f;
constexpr Vec2 kAttacker{0.0f, 0.0f};
constexpr int kAttackerCard = 4;

// The strike as any behaviour calls it, ground or flying: no enemy component is needed.
class EnemyKitTest : public test::PlaySceneTest {
protected:
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;

    void addPlayer(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Player");
        o.setTag(tags::kPlayer);
        o.setLayer(kPlayerLayer);
        o.transform().setPosition(at);
        AnimatorController dead;
        dead.addTrigger("Dead").addState({"idle", {}});
        o.addComponent<Animator>().controller =
            std::make_shared<const AnimatorController>(std::move(dead));
        health = &o.addComponent<PlayerHealth>();
        player = &o;
    }
    BoxCollider2D& addBox(GameObject& o, Vec2 offset) {
        auto& box = o.addComponent<BoxCollider2D>();
        box.size = {0.2f, 0.2f};
        box.offset = offset;
        box.refresh();
        return box;
    }
    GameObject& attacker() {
        if (!attacker_) {
            attacker_ = &world.createObject("Attacker");
            attacker_->addComponent<EnemyHealth>().index = kAttackerCard;
        }
        return *attacker_;
    }
    enemy_kit::AttackCircle circle(int facing) const {
        return {enemy_kit::attackPoint(kAttacker, kAttackOffset, facing), kAttackRange,
                1u << kPlayerLayer};
    }
    int strike(int facing, PlayerHealth* target) {
        return enemy_kit::strike(attacker(), circle(facing), target);
    }

private:
    GameObject* attacker_ = nullptr;
};

// Facing left, the circle is centred at (-0.6, 0) with radius 0.5.
TEST_F(EnemyKitTest, StrikeDamagesOncePerColliderFoundOnThePlayerLayer) {
    addPlayer({-0.6f, 0.0f});
    frames(1);
    addBox(*player, {0.0f, 0.0f});
    addBox(*player, {0.2f, 0.2f});
    addBox(*player, {1.5f, 0.0f}); // on the right: outside
    GameObject& other = world.createObject("Enemy beside");
    other.setLayer(kEnemyLayer);
    other.transform().setPosition({-0.6f, 0.0f});
    addBox(other, {0.0f, 0.0f});

    EXPECT_EQ(strike(kLeft, health), 2);
    // The second call of the same frame meets the invincibility of the first.
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
    EXPECT_EQ(events("player_hurt").size(), 1u);
    const auto attacks = events("enemy_attack");
    ASSERT_EQ(attacks.size(), 1u);
    EXPECT_EQ(attacks[0]["index"], kAttackerCard);
}

// A cast that finds nobody is an attack all the same; the kinds that keep no target hurt what
// they find through its own health.
TEST_F(EnemyKitTest, EveryCastIsReportedAndStrikeEachHurtsWhatItFinds) {
    addPlayer({5.0f, 0.0f});
    frames(1);
    addBox(*player, {0.0f, 0.0f});
    EXPECT_EQ(strike(kRight, health), 0);
    EXPECT_EQ(enemy_kit::strikeEach(attacker(), circle(kRight)), 0);
    EXPECT_EQ(events("enemy_attack").size(), 2u);
    EXPECT_EQ(health->lives(), health->maxLives());

    player->transform().setPosition({0.6f, 0.0f});
    frames(1);
    EXPECT_EQ(enemy_kit::strikeEach(attacker(), circle(kRight)), 1);
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
    EXPECT_EQ(events("enemy_attack").size(), 3u);
}

TEST_F(EnemyKitTest, StrikeWithoutATargetHurtsNobody) {
    addPlayer({0.6f, 0.0f});
    frames(1);
    addBox(*player, {0.0f, 0.0f});
    EXPECT_EQ(strike(kRight, nullptr), 0);
    EXPECT_EQ(health->lives(), health->maxLives());
}

} // namespace
} // namespace sky
