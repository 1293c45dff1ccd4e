#pragma once

#include "platform/component.hpp"
#include "platform/routine.hpp"

#include <vector>

namespace sky {

class Animator;
class CameraShake;
class Collider2D;
class Image;
class SoundManager;
class WorldSounds;
struct Collision2D;

// The player's lives, shown as a row of hearts. Every source of harm calls Damage(); after each
// hit the player is invincible for "Invincibility" seconds, and the last life lost ends the
// attempt.
class PlayerHealth : public Component {
public:
    // The area under a level: reaching it costs every life left.

    std::vector<Image*> Heart; // four, left to right; the fourth inactive until the extra life

    void Damage();
    void ExtraLife();
    // Fell out of the level: the attempt is over whatever the hearts or invincibility say.
    void Fall();
    int lives() const { return life; }
    int maxLives() const { return maxLife; }

    void start() override;
    void onTriggerEnter(Collider2D& other) override;
    void onCollisionEnter(const Collision2D& collision) override;

private:
    void AddLife(GameObject& newLife);
    bool levelWon() const;
    Routine takeDMdelay();
    Routine spikesDelay();
    Routine advertAfterDeath();

    int life = 3;
    CameraShake* shake = nullptr;
    Animator* anim = nullptr;
    bool spikesReady = false;
    bool takeDM = true;
    int maxLife = 3;
    SoundManager* sound = nullptr;
    WorldSounds* sound2 = nullptr;
};

} // namespace sky
