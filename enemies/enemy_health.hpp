#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/render_world_draw.hpp"
#include "platform/routine.hpp"
#include "platform/template.hpp"

namespace sky {

class AudioSource;
class CameraShake;
class SpriteRenderer;

// An enemy's hit points, beside its behaviour and independent of it: every collider on the
// enemies' layer belongs to an object carrying one. Each accepted hit shortens the bar, shakes
// the camera, sounds, bursts particles and flashes the sprite; the last one marks the kind as met,
// counts the kill, drops the loot and takes the enemy out of the level.
class EnemyHealth : public Component {
public:
    int index = 0; // the kind's place in the enemy gallery
    int Hp = 1;
    GameObject* healthBar = nullptr; // a child; its x-scale at start is the full length
    Material spriteMaterial = Material::Normal;
    Material hitMaterial = Material::FlashWhite;
    TemplateRef hitParticles; // carries an animator with the trigger "Play"
    ClipId hitSound;

    void Damage(int damage);

    void start() override;

private:
    void HitAnimation();
    void hitFeedback();
    void die();
    Routine hitDelay();
    Routine takeDMdelay();

    int currentHp = 0;
    float maxLength = 0.0f;
    bool takeDM = true;
    float animationLength = 0.2f;
    SpriteRenderer* sprite = nullptr;
    CameraShake* shake = nullptr;
    AudioSource* audioPlayer = nullptr;
};

} // namespace sky
