#pragma once

#include "enemies/enemy_kit.hpp"
#include "platform/component.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class SpriteRenderer;
class Transform;

// An enemy that holds its post: it never moves, always faces the player, and whenever the player
// comes within its reach it strikes low in front of itself. It has no rays and no activity
// radius; it measures the distance to the player every frame. Its hit points are a separate
// EnemyHealth.
class StandPatrolEnemyMovement : public Component {
public:
    float distance = 1.6f;    // an attack starts when the player is at most this far
    float attackDelay = 1.3f; // the wait after a strike is this less the follow-through
    float attackRange = 0.6f;
    float attackOffset = 0.9f;
    float damageDelay = 0.35f; // from the "Attack" trigger to the strike
    float yOffset = 0.2f;      // how far below the enemy the strike lands
    LayerMask playerLayer = 0;

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void AnimationManager();
    void Attack();
    enemy_kit::AttackCircle attackCircle() const;
    Routine AttackDelay();

    Transform* player = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    float playerDistance = 0.0f;
    bool readyToAttack = true;
};

} // namespace sky
