#include "enemies/ground_enemy.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"
#include "support/play_scene.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace sky {
namespace {

constexpr int kLeft = GroundEnemy::kLeft;
constexpr int kRight = GroundEnemy::kRight;
constexpr float kDownRayLean = 0.25f;
constexpr float kAttackOffset = 0.6f;
constexpr float kAttackRange = 0.5f;

// The shared pieces, reached from outside the way a ground behaviour reaches them.
class Prober : public GroundEnemy {
public:
    using GroundEnemy::castDownRay;
    using GroundEnemy::strike;
    void face(int facing) { direction = facing; }
};

class GroundEnemyTest : public test::PlaySceneTest {
protected:
    Prober* prober = nullptr;
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;

    void addProber(Vec2 at, int facing) {
        GameObject& o = world.createObject("Enemy");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        prober = &o.addComponent<Prober>();
        prober->face(facing);
    }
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
};

struct DownRayCase {
    float height; // of the enemy above the floor's top
    int facing;
    bool hit;
};

// The length counts along the leaning ray, so it reaches less far down than it is long.
TEST_F(GroundEnemyTest, DownRayLengthIsMeasuredAlongTheLeaningRay) {
    constexpr float kLength = 1.0f;
    const float reach = kLength / std::sqrt(1.0f + kDownRayLean * kDownRayLean);
    addFloor(-5.0f, 5.0f);
    for (const DownRayCase& c :
         {DownRayCase{reach - 0.02f, kRight, true}, DownRayCase{reach - 0.02f, kLeft, true},
          DownRayCase{reach + 0.02f, kRight, false}, DownRayCase{reach + 0.02f, kLeft, false}}) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " facing " << c.facing);
        addProber({0.0f, c.height}, c.facing);
        EXPECT_EQ(prober->castDownRay(kLength, 1u << kGroundLayer), c.hit);
        world.destroy(prober->gameObject());
        frames(1);
    }
}

TEST_F(GroundEnemyTest, DownRayLeansTheWayTheEnemyFaces) {
    constexpr float kEdge = 0.0f;
    addFloor(-5.0f, kEdge);
    // Just short of the edge, the forward lean passes it only when facing right.
    addProber({kEdge - 0.05f, 0.5f}, kRight);
    EXPECT_FALSE(prober->castDownRay(1.0f, 1u << kGroundLayer));
    prober->face(kLeft);
    EXPECT_TRUE(prober->castDownRay(1.0f, 1u << kGroundLayer));
}

// Facing left, the circle is centred at (-0.6, 0) with radius 0.5.
TEST_F(GroundEnemyTest, StrikeDamagesOncePerColliderFoundOnThePlayerLayer) {
    addProber({0.0f, 0.0f}, kLeft);
    addPlayer({-0.6f, 0.0f});
    frames(1);
    addBox(*player, {0.0f, 0.0f});
    addBox(*player, {0.2f, 0.2f});
    addBox(*player, {1.5f, 0.0f}); // on the right: outside
    GameObject& other = world.createObject("Enemy beside");
    other.setLayer(kEnemyLayer);
    other.transform().setPosition({-0.6f, 0.0f});
    addBox(other, {0.0f, 0.0f});

    EXPECT_EQ(prober->strike(kAttackOffset, kAttackRange, 1u << kPlayerLayer, health), 2);
    // The second call of the same frame meets the invincibility of the first.
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
    EXPECT_EQ(events("player_hurt").size(), 1u);
}

TEST_F(GroundEnemyTest, StrikeWithoutATargetHurtsNobody) {
    addProber({0.0f, 0.0f}, kRight);
    addPlayer({0.6f, 0.0f});
    frames(1);
    addBox(*player, {0.0f, 0.0f});
    EXPECT_EQ(prober->strike(kAttackOffset, kAttackRange, 1u << kPlayerLayer, nullptr), 0);
    EXPECT_EQ(health->lives(), health->maxLives());
}

} // namespace
} // namespace sky
