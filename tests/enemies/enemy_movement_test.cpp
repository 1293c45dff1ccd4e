#include "enemies/enemy_movement.hpp"
#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/random.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/sprite_renderer.hpp"
#include "player/player_health.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/enemy_scene.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sky {
namespace {

using test::controllerWith;
using test::framesFor;
using test::kPlayerBox;

constexpr float kFrame = GameTime::kFixedDeltaTime;
constexpr int kLeft = enemy_kit::kLeft;
constexpr int kRight = enemy_kit::kRight;
constexpr Vec2 kWalkerBox{0.9f, 0.8f};
constexpr float kStandY = kWalkerBox.y / 2.0f; // the centre of a walker standing on y = 0
constexpr float kSpeed = 2.0f;
constexpr float kAttackOffset = 0.6f;
constexpr float kAttackRange = 0.5f;
constexpr float kAttackDelay = 1.0f;
constexpr float kDamageDelay = 0.2f;
constexpr float kPlayerRay = 2.0f;
constexpr float kDownRay = 0.7f;
constexpr float kSideRay = 0.6f;
constexpr float kWindUp = 0.4f;
constexpr float kDownRayLean = 0.25f;
constexpr float kFloorLeft = -20.0f;
constexpr float kFloorRight = 20.0f;
// Above the walker's head: off the player ray, well inside the activity radius.
constexpr Vec2 kOverhead{0.0f, 5.0f};
// Level with the walker, in front of its right side and inside its attack circle.
constexpr Vec2 kInReachRight{1.0f, 0.0f};
constexpr const char* kAttack = "Attack";

// Names the rows of a table after their `name`.
struct CaseName {
    template <class Info> std::string operator()(const Info& row) const { return row.param.name; }
};

// A walker and a player that the cases put wherever they need, frame by frame. The player is a
// fixed box with its health; it does not collide with the walker, so it may stand inside it.
class WalkerScene : public test::EnemySceneTest {
protected:
    EnemyMovement* walker = nullptr;
    Rigidbody2D* body = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;

    void addWalker(Vec2 at, int facing) {
        drawFirst(facing);
        World::BuildScope build(world);
        GameObject& o = world.createObject("Walker");
        o.setLayer(kEnemyLayer);
        o.transform().setPosition(at);
        RigidbodySettings settings;
        settings.constraints.freezeRotation = true;
        body = &o.addComponent<Rigidbody2D>(settings);
        o.addComponent<BoxCollider2D>().size = kWalkerBox;
        sprite = &o.addComponent<SpriteRenderer>();
        anim = &o.addComponent<Animator>();
        anim->controller = controllerWith(kAttack);
        walker = &o.addComponent<EnemyMovement>();
        walker->EnemySpeed = kSpeed;
        walker->attackOffset = kAttackOffset;
        walker->attackRange = kAttackRange;
        walker->attackDelay = kAttackDelay;
        walker->damageDelay_ = kDamageDelay;
        walker->ground = 1u << kGroundLayer;
        walker->playerLayer = 1u << kPlayerLayer;
        walker->RCPlength = kPlayerRay;
        walker->RCDlength = kDownRay;
        walker->RCSlength = kSideRay;
    }

    // The usual scene: a wide floor, the walker standing on it at x = 0, the player near it.
    void standOnFloor(int facing, Vec2 playerFromWalker = kOverhead) {
        addFloor(kFloorLeft, kFloorRight);
        addWalker({0.0f, kStandY}, facing);
        addPlayer(Vec2{0.0f, kStandY} + playerFromWalker);
    }

    Vec2 walkerAt() const { return walker->transform().position(); }
    void putPlayer(Vec2 fromWalker) { player->transform().setPosition(walkerAt() + fromWalker); }
    // One frame with the player placed relative to the walker just before it.
    void frameWithPlayerAt(Vec2 fromWalker) {
        putPlayer(fromWalker);
        frames(1);
    }
    int heading() const {
        const float vx = body->velocity().x;
        return vx > 0.0f ? kRight : (vx < 0.0f ? kLeft : 0);
    }
    std::int64_t frameNumber() const { return world.time().frameCount; }
    // Whether the walker fired its attack trigger since the last look.
    bool takeTrigger() {
        const bool fired = anim->GetTrigger(kAttack);
        if (fired) {
            anim->ResetTrigger(kAttack);
        }
        return fired;
    }
};

class WalkerStartTest : public WalkerScene, public ::testing::WithParamInterface<int> {};

TEST_P(WalkerStartTest, WalksTheDrawnWayShowingItOnTheSprite) {
    const int facing = GetParam();
    standOnFloor(facing);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(body->velocity().x, kSpeed * static_cast<float>(facing));
        EXPECT_EQ(sprite->flipX, facing == kLeft);
    }
    EXPECT_NEAR(walkerAt().x, kSpeed * static_cast<float>(facing) * 29.0f * kFrame, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(BothDraws, WalkerStartTest, ::testing::Values(kRight, kLeft));

struct RadiusCase {
    const char* name;
    float distance;
    float startY;
    int facing;
    bool flipBefore;
    bool active;
};

class WalkerRadiusTest : public WalkerScene, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(WalkerRadiusTest, RestsAtTheActivityRadiusAndBeyond) {
    const RadiusCase& c = GetParam();
    addFloor(kFloorLeft, kFloorRight);
    addWalker({0.0f, c.startY}, c.facing);
    sprite->flipX = c.flipBefore;
    addPlayer({c.distance, c.startY});
    for (int i = 0; i < 30; ++i) {
        frameWithPlayerAt({c.distance, 0.0f});
        if (c.active) {
            EXPECT_EQ(heading(), c.facing);
            EXPECT_EQ(sprite->flipX, c.facing == kLeft);
        } else {
            EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
            EXPECT_EQ(sprite->flipX, c.flipBefore);
            EXPECT_FLOAT_EQ(walkerAt().x, 0.0f);
        }
    }
    if (!c.active) {
        // Held in the air too: its vertical speed is cleared every frame.
        EXPECT_GT(walkerAt().y, c.startY - 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distances, WalkerRadiusTest,
    ::testing::Values(RadiusCase{"exactly25FacingLeft", 25.0f, kStandY, kLeft, false, false},
                      RadiusCase{"exactly25FacingRight", 25.0f, kStandY, kRight, true, false},
                      RadiusCase{"exactly25InTheAir", 25.0f, 3.0f, kLeft, false, false},
                      RadiusCase{"farAway", 60.0f, kStandY, kRight, true, false},
                      RadiusCase{"justInside", 24.9f, kStandY, kLeft, false, true}),
    CaseName{});

struct RayCase {
    const char* name;
    Vec2 player; // from the walker
    int facingBefore;
    bool engaged;
    int facingAfter;
};

class WalkerPlayerRayTest : public WalkerScene, public ::testing::WithParamInterface<RayCase> {};

// The player box reaches 0.3 to each side of its centre and 0.675 above and below it.
TEST_P(WalkerPlayerRayTest, StandsAndFacesThePlayerOnTheRay) {
    const RayCase& c = GetParam();
    standOnFloor(c.facingBefore);
    for (int i = 0; i < 10; ++i) {
        frameWithPlayerAt(kOverhead);
    }
    ASSERT_EQ(heading(), c.facingBefore);
    putPlayer(c.player);
    frames(1);
    const Vec2 stoodAt = walkerAt();
    for (int i = 0; i < 20; ++i) {
        if (c.engaged) {
            EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
            EXPECT_EQ(walkerAt().x, stoodAt.x);
            EXPECT_EQ(sprite->flipX, c.facingAfter == kLeft);
        } else {
            EXPECT_EQ(heading(), c.facingBefore);
        }
        frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, WalkerPlayerRayTest,
    ::testing::Values(RayCase{"ahead", {1.5f, 0.0f}, kLeft, true, kRight},
                      RayCase{"behind", {-1.5f, 0.0f}, kRight, true, kLeft},
                      RayCase{"edgeInsideRight", {2.25f, 0.0f}, kRight, true, kRight},
                      RayCase{"edgeInsideLeft", {-2.25f, 0.0f}, kLeft, true, kLeft},
                      RayCase{"justBeyondRight", {2.35f, 0.0f}, kLeft, false, kLeft},
                      RayCase{"justBeyondLeft", {-2.35f, 0.0f}, kRight, false, kRight},
                      RayCase{"justAbove", {1.0f, 0.7f}, kLeft, false, kLeft}),
    CaseName{});

TEST_F(WalkerScene, TakesAPlayerAtItsOwnXToBeOnTheLeft) {
    standOnFloor(kRight, kInReachRight);
    frames(1);
    ASSERT_FALSE(sprite->flipX);
    for (int i = 0; i < 5; ++i) {
        frameWithPlayerAt({0.0f, 0.0f});
        EXPECT_TRUE(sprite->flipX);
        EXPECT_EQ(body->velocity(), (Vec2{0.0f, 0.0f}));
    }
}

class WalkerWallTest : public WalkerScene, public ::testing::WithParamInterface<float> {};

// Walking left toward a wall whose face is `gap` away from the walker's centre.
TEST_P(WalkerWallTest, TurnsRightTheFirstFrameTheSideRayReachesAWall) {
    const float face = -GetParam();
    standOnFloor(kLeft);
    addGround(face - 1.0f, face, 0.0f, 2.0f);
    float before = walkerAt().x;
    for (int i = 0; i < 120; ++i) {
        frameWithPlayerAt(kOverhead);
        const float x = walkerAt().x;
        if (heading() == kRight) {
            EXPECT_LE(x - face, kSideRay);
            if (i > 0) {
                EXPECT_GT(before - face, kSideRay);
            }
            EXPECT_FALSE(sprite->flipX);
            return;
        }
        before = x;
    }
    FAIL() << "never turned";
}

INSTANTIATE_TEST_SUITE_P(Gaps, WalkerWallTest, ::testing::Values(0.5f, 1.5f));

TEST_F(WalkerScene, TurnsTheFirstFrameTheLeaningDownRayPassesTheEdge) {
    constexpr float kEdge = 5.0f;
    addFloor(kFloorLeft, kEdge);
    addWalker({3.0f, kStandY}, kRight);
    addPlayer(Vec2{3.0f, kStandY} + kOverhead);
    // The ray reaches below the floor's top, so only the edge can make it miss.
    ASSERT_GT(kDownRay / std::sqrt(1.0f + kDownRayLean * kDownRayLean), kStandY + 0.1f);
    // Where the ray meets the height of the floor's top.
    const auto reach = [this] { return walkerAt().x + kDownRayLean * walkerAt().y; };
    float before = reach();
    int turnedAt = -1;
    for (int i = 0; i < 120 && turnedAt < 0; ++i) {
        frameWithPlayerAt(kOverhead);
        if (heading() == kLeft) {
            turnedAt = i;
            EXPECT_GT(reach(), kEdge);
            EXPECT_LE(before, kEdge);
            EXPECT_LT(walkerAt().x, kEdge); // before its middle leaves the ground
        }
        before = reach();
    }
    ASSERT_GE(turnedAt, 0);
    for (int i = 0; i < 30; ++i) {
        frameWithPlayerAt(kOverhead);
        EXPECT_EQ(heading(), kLeft);
    }
}

TEST_F(WalkerScene, ReversesEveryActiveFrameWhileFalling) {
    addWalker({0.0f, 10.0f}, kRight);
    addPlayer({0.0f, 14.0f});
    int expected = kRight;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        expected = -expected;
        EXPECT_EQ(heading(), expected) << "frame " << i;
    }
    EXPECT_LT(body->velocity().y, 0.0f); // walking keeps the fall
}

struct RhythmCase {
    const char* name;
    float attackDelay;
    float damageDelay;
};

class WalkerRhythmTest : public WalkerScene, public ::testing::WithParamInterface<RhythmCase> {};

TEST_P(WalkerRhythmTest, AttacksACooldownApartEachStrikingAfterWindUpAndStrikeDelay) {
    const RhythmCase& c = GetParam();
    standOnFloor(kRight, kInReachRight);
    walker->attackDelay = c.attackDelay;
    walker->damageDelay_ = c.damageDelay;
    health->ExtraLife(); // four lives: three strikes leave the player alive
    constexpr int kAttacks = 3;
    // The player is on the ray from the first frame: the first attack starts there, the next
    // in the first frame after each cooldown.
    constexpr std::int64_t kFirstStart = 1;
    std::vector<std::int64_t> wantTriggers;
    std::vector<std::int64_t> wantStrikes;
    for (int k = 0; k < kAttacks; ++k) {
        const std::int64_t start = kFirstStart + k * (framesFor(c.attackDelay) + 1);
        wantTriggers.push_back(start + framesFor(kWindUp));
        // A wait of no time still ends only in the next frame.
        wantStrikes.push_back(wantTriggers.back() + std::max(1, framesFor(c.damageDelay)));
    }
    std::vector<std::int64_t> triggers;
    std::vector<std::int64_t> strikes;
    int lives = health->lives();
    while (frameNumber() < wantStrikes.back()) {
        frames(1);
        if (takeTrigger()) {
            triggers.push_back(frameNumber());
        }
        if (health->lives() < lives) {
            strikes.push_back(frameNumber());
            lives = health->lives();
        }
    }
    triggers.resize(std::min<std::size_t>(triggers.size(), kAttacks));
    EXPECT_EQ(triggers, wantTriggers);
    EXPECT_EQ(strikes, wantStrikes);
    EXPECT_EQ(events("player_hurt").size(), static_cast<std::size_t>(kAttacks));
}

INSTANTIATE_TEST_SUITE_P(Cooldowns, WalkerRhythmTest,
                         ::testing::Values(RhythmCase{"longerThanTheAttack", 1.0f, 0.2f},
                                           RhythmCase{"overlapping", 0.3f, 0.4f},
                                           RhythmCase{"noStrikeDelay", 0.5f, 0.0f}),
                         CaseName{});

struct StrikeCase {
    const char* name;
    Vec2 player; // from the walker, from the second frame of the attack to its strike
    bool hurt;
    bool facesLeftAtTheStrike;
};

class WalkerStrikeTest : public WalkerScene, public ::testing::WithParamInterface<StrikeCase> {};

// The attack starts with the player in reach on the right; then the player moves. The circle is
// tested where the walker stands and faces at the strike.
TEST_P(WalkerStrikeTest, TestsTheCircleWhereTheWalkerIsAtTheStrike) {
    const StrikeCase& c = GetParam();
    standOnFloor(kRight, kInReachRight);
    frames(1);
    const std::int64_t trigger = frameNumber() + framesFor(kWindUp);
    const std::int64_t strike = trigger + framesFor(kDamageDelay);
    bool fired = false;
    while (frameNumber() < strike) {
        frameWithPlayerAt(c.player);
        if (takeTrigger()) {
            EXPECT_EQ(frameNumber(), trigger);
            fired = true;
        }
        if (frameNumber() < strike) {
            ASSERT_EQ(health->lives(), health->maxLives());
        }
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(sprite->flipX, c.facesLeftAtTheStrike);
    EXPECT_EQ(health->lives(), health->maxLives() - (c.hurt ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    PlayerMoves, WalkerStrikeTest,
    ::testing::Values(
        // Off the ray, so the walker walks on under it, but inside the circle at the strike.
        StrikeCase{
            "leftTheRayStillInReach", {kAttackOffset, kPlayerBox.y / 2.0f + 0.2f}, true, false},
        StrikeCase{"leftTheRayOutOfReach", {kAttackOffset, 3.0f}, false, false},
        StrikeCase{"crossedBehind", {-kAttackOffset, 0.0f}, true, true}),
    CaseName{});

TEST_F(WalkerScene, TwoPlayerCollidersInTheCircleCostOneLifeThroughInvincibility) {
    prefs.SetFloat(progress::kInvincibility, 0.75f);
    standOnFloor(kRight, kInReachRight);
    auto& second = player->addComponent<BoxCollider2D>();
    second.size = {0.2f, 0.2f};
    second.offset = {-0.3f, 0.0f};
    second.refresh();
    seconds(kWindUp + kDamageDelay + kFrame);
    EXPECT_EQ(health->lives(), health->maxLives() - 1);
    EXPECT_EQ(events("player_hurt").size(), 1u);
}

TEST_F(WalkerScene, ADeadPlayerIsNotSeen) {
    standOnFloor(kRight, kInReachRight);
    player->setLayer(kDeadPlayerLayer);
    frames(1);
    EXPECT_EQ(heading(), kRight);
    seconds(1.0f);
    EXPECT_EQ(health->lives(), health->maxLives());
}

} // namespace
} // namespace sky
