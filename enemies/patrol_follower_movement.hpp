#pragma once

#include "enemies/enemy_kit.hpp"
#include "enemies/ground_enemy.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class Rigidbody2D;
class SpriteRenderer;
class Transform;

// A ground enemy that patrols, turning back at gaps and high walls and hopping over low ones.
// It judges the player by plain distance: near, it turns to follow the player, even over an
// edge; nearer still, it stops and strikes. It rests far off like every enemy, and its hit
// points are a separate EnemyHealth.
class PatrolFollowerMovement : public GroundEnemy {
public:
    float speed = 2.0f;
    float JumpForce = 7.0f;   // the vertical speed of a hop over a low obstacle
    float attackSpeed = 0.2f; // from the "Attack" trigger to the strike
    LayerMask playerLayer = 0;
    LayerMask groundLayer = 0; // ground and obstacles, for every ray
    float downRaycast = 0.5f;
    float attackOffset = 0.5f;
    float attackRange = 0.55f;
    float attackDelay = 1.0f; // after the strike, before the next attack may start

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    enemy_kit::AttackCircle attackCircle() const;
    void MovementManager();
    void AnimationManager();
    Routine attackCounter();

    // The ground under it and a step ahead, and what stands in front at its height and higher.
    Ray standingRay() const;
    Ray nextGroundRay() const;
    Ray aheadRay(float height, float length) const;
    void strikeStance(float verticalSpeed);
    void run(Vec2 velocity);

    Transform* player = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    Rigidbody2D* rb = nullptr;
    bool readyToAttack = false;
    bool onGround = false;
    bool nextGround = false;
};

} // namespace sky
