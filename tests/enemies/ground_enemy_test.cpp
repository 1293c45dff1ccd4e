#include "enemies/ground_enemy.hpp"
#include "support/play_scene.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr int kLeft = enemy_kit::kLeft;
constexpr int kRight = enemy_kit::kRight;
constexpr float kDownRayLean = 0.25f;

// The ground pieces, reached from outside the way a ground behaviour reaches them.
class Prober : public GroundEnemy {
public:
    using GroundEnemy::castDownRay;
    void face(int facing) { direction = facing; }
};

class GroundEnemyTest : public test::PlaySceneTest {
protected:
    Prober* prober = nullptr;

    void addProber(Vec2 at, int facing) {
        GameObject& o = world.createObject("Enemy");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        prober = &o.addComponent<Prober>();
        prober->face(facing);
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

} // namespace
} // namespace sky
