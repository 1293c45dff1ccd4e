#pragma once

#include "enemies/enemy_kit.hpp"
#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class AudioSource;
class PlayerMovement;
class SpriteRenderer;
class Transform;

// A flying enemy that, once the player comes near, chases the player straight through the air for
// the rest of the attempt and strikes everything of the player's around itself whenever it is
// close enough. While the player is between portals it only turns to watch. Its hit points are a
// separate EnemyHealth.
class FollowerFlyEnemy : public Component {
public:
    float speed = 3.0f;        // chasing speed, units per second
    float distance = 6.0f;     // it notices a player nearer than this
    float idleDistance = 1.2f; // at or within this it holds and strikes
    float attackRange = 1.3f;  // the strike's radius around itself
    float attackDelay = 1.0f;  // between two strikes while it holds
    LayerMask playerLayer = 0;
    ClipId attackSound; // played with each strike

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void FaceManager();
    void DetectManager();
    void MovementManager();
    void AttackManager();
    enemy_kit::AttackCircle attackCircle() const;
    float distanceToPlayer() const;
    Routine AttackDelay();

    Transform* player = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    AudioSource* audioPlayer = nullptr;
    bool followPlayer = false;
    bool readyToAttack = false;
    PlayerMovement* player_ = nullptr;
};

} // namespace sky
