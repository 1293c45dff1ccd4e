#pragma once

#include "enemies/enemy_kit.hpp"
#include "enemies/ground_enemy.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class Rigidbody2D;
class SpriteRenderer;

// The plainest ground enemy: it patrols its ground, turning back at walls and edges, and when
// the player stands level with it and close it stops, turns to the player and strikes at a fixed
// rhythm. Its hit points are a separate EnemyHealth.
class EnemyMovement : public GroundEnemy {
public:
    float EnemySpeed = 1.5f;
    float attackOffset = 0.55f;
    float attackRange = 0.55f;
    float attackDelay = 1.4f;   // from the start of one attack until the next may start
    float damageDelay_ = 0.25f; // from the "Attack" trigger to the strike
    LayerMask ground = 0;
    LayerMask playerLayer = 0;
    float RCPlength = 1.6f; // half the player ray
    float RCDlength = 0.75f;
    float RCSlength = 0.6f;

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    enemy_kit::AttackCircle attackCircle() const;
    void RaycastManager();
    void MovementManager();
    void EnemyWalk();
    void EnemyAttack();
    void AnimationManager();
    Routine damageDelay();
    Routine AttackDelay();

    bool onPlayer = false;
    bool onGround = false;
    bool onWall = false;
    bool readyToAttack = false;
    Rigidbody2D* rb = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    enemy_kit::PlayerTarget player;
};

} // namespace sky
