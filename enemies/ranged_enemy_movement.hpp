#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/template.hpp"

#include <vector>

namespace sky {

class Animator;

// A turret that never moves: while the player is near it plays "Attack" at a fixed rhythm and a
// moment later lets a projectile fly along its firing direction. Its projectiles and their bursts
// are made once, five of each, as its own children, and fired in turn, so a long fight spawns
// nothing. Its hit points are a separate EnemyHealth.
class RangedEnemyMovement : public Component {
public:
    // Nearer than this the turret counts towards its next shot; at this or farther it holds.
    static constexpr float kRange = 30.0f;
    static constexpr int kPoolSize = 5;

    float direction = 1.0f;       // along x: 1 right, -1 left; each projectile flies this way
    float attackDelay = 2.0f;     // from one "Attack" to the next
    float projectileDelay = 0.5f; // from "Attack" to the release
    TemplateRef Projectile;       // carries a ProjectileScript and its body
    TemplateRef Explosion;        // carries a particle effect that waits to be played
    // Played on the projectile's and the burst's own sound sources, so that neither cuts off the
    // turret's hit sound.
    ClipId shotSound;
    ClipId burstSound;

    // A projectile of this turret bursts at its place: the burst of the slot that fires next
    // is moved there and played, and the projectile put away.
    void explode(GameObject& proj);

    // The pool as it was built, slot by slot, and the slot that fires next.
    const std::vector<GameObject*>& projectiles() const { return projectilePool; }
    const std::vector<GameObject*>& explosions() const { return explosionPool; }
    int nextSlot() const { return index; }

    void start() override;
    void update() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void BuildPool();
    void Release();

    float timer = 0.0f;
    float secondTimer = 0.0f;
    bool startTimer = false;
    Animator* anim = nullptr;
    std::vector<GameObject*> projectilePool;
    std::vector<GameObject*> explosionPool;
    int index = 0;
    int poolSize = kPoolSize;
    GameObject* player = nullptr;
};

} // namespace sky
