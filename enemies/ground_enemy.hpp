#pragma once

#include "enemies/enemy_kit.hpp"
#include "platform/component.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class Rigidbody2D;
class SpriteRenderer;
struct DebugShapes;

// What a walking ground enemy adds to the kit: it sees the player along a level ray through
// itself, and feels the ground ahead and walls beside it while it walks in `direction`. The
// behaviours keep their own settings and pass them in.
class GroundEnemy : public Component {
protected:
    // The lengths of a kind's three rays, as its settings give them.
    struct RayLengths {
        float playerHalf = 0.0f;
        float down = 0.0f;
        float side = 0.0f;
    };

    // A level ray from halfLength behind the enemy to halfLength ahead of it, on both sides.
    bool castPlayerRay(float halfLength, LayerMask playerLayer) const;
    // Down and a little forward, so the enemy turns before its middle leaves the ground.
    bool castDownRay(float length, LayerMask ground) const;
    bool castSideRay(float length, LayerMask ground) const;
    // The kit's shapes and the three rays where they are cast now, for the `--debug-draw` overlay.
    void describeGround(DebugShapes& shapes, const enemy_kit::AttackCircle& attack,
                        RayLengths rays) const;

    // Standing to strike, the body is held where it is through the physics steps too: a player
    // running into it, as heavy as the enemy, would otherwise shove it along, out of its reach.
    static void standStill(Rigidbody2D& body);
    // Walking on, the body falls and can be pushed again, as a walker's dynamic body does.
    static void walkOn(Rigidbody2D& body);

    void pickRandomDirection();
    void ChangeDirection();
    // Equal x counts as the player being on the left.
    void faceToward(float playerX);
    void showDirection(SpriteRenderer& sprite) const;

    int direction = enemy_kit::kRight;

    // A ray as it is cast and as the overlay draws it: a kind with rays of its own builds each
    // once and hands the same value to both.
    struct Ray {
        Vec2 origin;
        Vec2 direction;
        float length = 0.0f;
    };
    Ray playerRay(float halfLength) const;
    bool cast(const Ray& ray, LayerMask mask) const;
    static void describeRay(DebugShapes& shapes, const Ray& ray);

private:
    Ray downRay(float length) const;
    Ray sideRay(float length) const;
};

} // namespace sky
