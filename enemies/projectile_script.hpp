#pragma once

#include "platform/component.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class Rigidbody2D;
class SpriteRenderer;

// A turret's projectile: it flies level along its direction, ignoring gravity, and bursts at the
// first thing it meets, hurting a player within its reach there, or bursts harmlessly once its
// life is over. The turret that owns it puts it away and fires it again.
class ProjectileScript : public Component {
public:
    bool reverseRotation = false; // for frames drawn facing left
    float speed = 7.0f;
    float life = 3.0f;
    float direction = 1.0f; // set by the turret at each release
    float attackRange = 0.5f;
    LayerMask playerLayer = 0;
    GameObject* enemy = nullptr; // the turret it belongs to

    // Ready to fly again from the start of its life.
    void restart();
    // Bursts it where it is, through its turret.
    void impact();

    bool stopped() const { return stop; }
    // How its last burst came: on a contact, and the damage calls that made.
    bool burstOnContact() const { return contact_; }
    int hits() const { return hits_; }

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void AttackHit();

    SpriteRenderer* sprite = nullptr;
    Rigidbody2D* rb = nullptr;
    float timer = 0.0f;
    bool stop = false;
    bool contact_ = false;
    int hits_ = 0;
};

} // namespace sky
