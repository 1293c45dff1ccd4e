#pragma once

#include "platform/animator.hpp"
#include "platform/box_collider2d.hpp"
#include "platform/game_time.hpp"
#include "platform/random.hpp"
#include "player/player_health.hpp"
#include "progress/progress_keys.hpp"
#include "rules/tags.hpp"
#include "support/play_scene.hpp"

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace sky::test {

// The player's box in the enemy scenes: the real player's size.
inline constexpr Vec2 kPlayerBox{0.6f, 1.35f};

// Whole frames of fixed time in `seconds`, as a routine's wait counts them.
inline int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds / GameTime::kFixedDeltaTime));
}

// An animator controller with one state and the given trigger, enough for a component to fire it.
inline std::shared_ptr<const AnimatorController> controllerWith(const char* trigger) {
    AnimatorController c;
    c.addTrigger(trigger);
    c.addState({"idle", {}});
    return std::make_shared<const AnimatorController>(std::move(c));
}

// A scene for one enemy behaviour and a player that the cases put wherever they need, frame by
// frame. The player is a fixed box with its health; it does not collide with enemies, so it may
// stand inside one, and every strike that lands costs a life, so the lives count the strikes.
class EnemySceneTest : public PlaySceneTest {
protected:
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;

    void SetUp() override {
        PlaySceneTest::SetUp();
        world.physics().ignoreLayerCollision(kPlayerLayer, kEnemyLayer);
        prefs.SetFloat(progress::kInvincibility, 0.0f);
    }

    // A walker's start direction comes from the shared generator: seed it so the draw gives
    // `facing` (+1 right, -1 left).
    void drawFirst(int facing) {
        const int wanted = facing > 0 ? 0 : 1;
        for (std::uint64_t seed = 0;; ++seed) {
            Random probe(seed);
            if (probe.range(0, 2) == wanted) {
                world.random().setSeed(seed);
                return;
            }
        }
    }

    void addPlayer(Vec2 at) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Player");
        o.setTag(tags::kPlayer);
        o.setLayer(kPlayerLayer);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider2D>().size = kPlayerBox;
        o.addComponent<Animator>().controller = controllerWith("Dead");
        health = &o.addComponent<PlayerHealth>();
        player = &o;
    }

    // A block of ground from x = left to right and y = bottom to top.
    void addGround(float left, float right, float bottom, float top) {
        World::BuildScope build(world);
        GameObject& o = world.createObject("Ground");
        o.setLayer(kGroundLayer);
        o.transform().setPosition({(left + right) / 2.0f, (bottom + top) / 2.0f});
        o.addComponent<BoxCollider2D>().size = {right - left, top - bottom};
    }
};

} // namespace sky::test
