#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/physics_world.hpp"
#include "platform/routine.hpp"

namespace sky {

class Animator;
class AudioSource;

// The flyer's bomb: it flies straight at the point its shooter aimed at, and on through it, and
// bursts on the first thing its trigger meets or when its life runs out, hurting a player within
// attackRange of the blast. It flies on a moment after the first blast, bursting again at
// whatever else it meets then, and is gone soon after.
class FlyingEnemyProjectile : public Component {
public:
    float speed = 6.0f;
    Vec2 targetPosition;              // set by the shooter before this starts
    GameObject* projectile = nullptr; // the visible child; its animator has the trigger "Explode"
    float life = 1.5f;
    float attackRange = 0.9f;
    LayerMask playerLayer = 0;
    ClipId blastSound; // on its own source, at the first blast

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    void Explode();
    Routine explodeDelay();
    Vec2 up() const;

    float timer = 0.0f;
    Animator* anim = nullptr;
    AudioSource* audioPlayer = nullptr;
    bool stop = false;
    bool exploded = false;
};

} // namespace sky
