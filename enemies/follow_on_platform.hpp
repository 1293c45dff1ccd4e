#pragma once

#include "enemies/enemy_kit.hpp"
#include "enemies/ground_enemy.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class Rigidbody2D;
class SpriteRenderer;

// A ground enemy that guards its platform: it stands until the player is level with it, then runs
// at the player, stopping close to it and short of the platform's edge, which it never walks
// over. Whatever it does, it strikes whenever the player comes near, in any direction. Its hit
// points are a separate EnemyHealth.
class FollowOnPlatform : public GroundEnemy {
public:
    float speed = 2.5f;
    float attackDistance = 1.6f; // an attack starts when the player is nearer than this
    float minDistance = 1.1f;    // it runs no nearer than this
    float attackSpeed = 0.5f;    // from the start of an attack to its "Attack" trigger
    float damageDelay = 0.2f;    // from the "Attack" trigger to the strike
    float attackRange = 0.6f;
    float attackOffset = 0.8f;
    LayerMask playerLayer = 0;
    LayerMask groundLayer = 0;
    float PlayerRaycastLength = 2.6f; // half the player ray
    float GroundRaycastLength = 0.8f;

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    enemy_kit::AttackCircle attackCircle() const;
    void attackManager();
    void raycastManager();
    void move();
    void guard();
    void holdStill();
    void stopRunning();
    Routine DamageDelay();

    Ray groundRay() const;
    bool onFeet() const;
    float distanceToPlayer() const;
    float playerX() const;

    bool onPlayer = false;
    bool onGround = false;
    bool readyToAttack = false;
    Rigidbody2D* rb = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    enemy_kit::PlayerTarget player;
};

} // namespace sky
