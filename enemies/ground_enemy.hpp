#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/physics_world.hpp"

#include <vector>

namespace sky {

class Collider2D;
class PlayerHealth;
class Rigidbody2D;
class SpriteRenderer;

// What every ground enemy is made of: it wakes only near the player, sees the player along a
// level ray through itself, feels the ground ahead and walls beside it while it walks in
// `direction`, and strikes with a circle in front of the side it faces. The behaviours keep their
// own settings and pass them in.
class GroundEnemy : public Component {
public:
    static constexpr float kActivityRadius = 25.0f;
    static constexpr int kRight = 1;
    static constexpr int kLeft = -1;

protected:
    // Farther off than the radius an enemy rests, so a level full of them costs little.
    bool withinActivityRadius(Vec2 player) const;
    // A level ray from halfLength behind the enemy to halfLength ahead of it, on both sides.
    bool castPlayerRay(float halfLength, LayerMask playerLayer) const;
    // Down and a little forward, so the enemy turns before its middle leaves the ground.
    bool castDownRay(float length, LayerMask ground) const;
    bool castSideRay(float length, LayerMask ground) const;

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

    Vec2 attackPoint(float attackOffset) const;
    std::vector<Collider2D*> attackCircle(float attackOffset, float attackRange,
                                          LayerMask playerLayer) const;
    // One Damage() on the target per collider the circle finds; the player's own invincibility
    // decides what the extra ones cost. Returns the number of calls made.
    int strike(float attackOffset, float attackRange, LayerMask playerLayer,
               PlayerHealth* target) const;

    int direction = kRight;
};

} // namespace sky
