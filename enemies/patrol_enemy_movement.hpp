#pragma once

#include "enemies/enemy_kit.hpp"
#include "enemies/ground_enemy.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class Rigidbody2D;
class SpriteRenderer;

// A ground enemy that patrols like the walker but, once it sees the player level with it, walks
// up to the player and only strikes from close by. Its wind-up is a setting and its cooldown is
// fixed; it tells its animator when it stands to strike ("Idle"). Its hit points are a separate
// EnemyHealth.
class PatrolEnemyMovement : public GroundEnemy {
public:
    float speed = 2.4f;
    float attackSpeed = 0.35f;   // from the start of an attack to its "Attack" trigger
    float attackDistance = 1.2f; // an attack starts only this close to the player, or closer
    float attackOffset = 0.75f;
    float attackRange = 0.6f;
    float damageDelay_ = 0.2f; // from the "Attack" trigger to the strike
    LayerMask playerLayer = 0;
    LayerMask Ground = 0;
    float RCPlength = 1.8f; // half the player ray
    float RCDlength = 0.8f;
    float RCSlength = 0.55f;

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    enemy_kit::AttackCircle attackCircle() const;
    void RaycastManager();
    void AnimationManager();
    void MovementManager();
    void AttackManager();
    // Unlike the walker's faceToward, equal x faces right.
    void facePlayer(float playerX);
    Routine damageDelay();
    Routine attackDelay();

    bool onPlayer = false;
    bool onGround = false;
    bool onWall = false;
    bool readyToAttack = false;
    Rigidbody2D* rb = nullptr;
    Animator* anim = nullptr;
    SpriteRenderer* sprite = nullptr;
    enemy_kit::PlayerTarget player;
};

} // namespace sky
