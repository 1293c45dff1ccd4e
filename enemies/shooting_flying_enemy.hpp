#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/routine.hpp"
#include "platform/template.hpp"

namespace sky {

class Animator;
class AudioSource;
class PlayerMovement;
class SpriteRenderer;

// A flyer that wakes when the player comes near, then hovers just above and behind the player
// for the rest of the attempt, dropping a bomb at the player every attackDelay seconds. While
// the player stands in a portal it only turns to watch. Its hit points are a separate
// EnemyHealth.
class ShootingFlyingEnemy : public Component {
public:
    float speed = 3.5f;
    float mainDistance = 8.0f; // it notices a player nearer than this
    float attackDelay = 1.6f;
    TemplateRef projectile; // the bomb; carries a FlyingEnemyProjectile
    ClipId dropSound;       // on its own source as a bomb leaves it

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void follow();
    void detect();
    void attack();
    Routine attackCounter();
    Vec2 playerAt() const;
    float distanceToPlayer() const;

    GameObject* playerPos = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
    AudioSource* audioPlayer = nullptr;
    bool followPlayer = false;
    bool readyToAttack = false;
    float currentDistance = 0.0f;
    PlayerMovement* player = nullptr;
};

} // namespace sky
