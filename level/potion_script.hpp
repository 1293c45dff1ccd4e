#pragma once

#include "platform/component.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class Animator;
class PotionSounds;
class Rigidbody2D;

// A thrown potion: it flies under physics through the player and signs, bursts on anything
// else it meets, hurting enemies and breaking containers around it, and is gone a quarter of a
// second later. Whatever else walks into it meanwhile gets a burst of its own.
class PotionScript : public Component {
public:
    float attackRange = 1.0f;
    LayerMask enemyLayer = 0;
    LayerMask dropLayer = 0;

    void start() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void Explode();
    void ExplosionDamage();

    int Attack = 1;
    Animator* anim = nullptr;
    Rigidbody2D* rb = nullptr;
    PotionSounds* potion = nullptr;
};

} // namespace sky
