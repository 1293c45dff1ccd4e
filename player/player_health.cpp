/*
 * Keeps the player's lives and the row of hearts that shows them, and runs the death when the last
 * one goes. Enemy contact, spikes and falls all end in Damage, which refuses hits while takeDM is
 * false or once the level is won. Routines started from here reopen takeDM and spikesReady after a
 * delay and hold the advert back until the death animation is over. Hearts are indexed from zero,
 * so the last full one is always at life - 1.
 */
#include "player/player_health.hpp"

#include "level/camera_shake.hpp"
#include "level/game_manager.hpp"
#include "level/sound_manager.hpp"
#include "level/world_sounds.hpp"
#include "menu/ads_manager.hpp"
#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/image.hpp"
#include "platform/physics_scene.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "progress/progress_keys.hpp"
#include "rules/layers.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr const char* kDeadTrigger = "Dead";
constexpr int kPerkLives = 4;
constexpr float kShakeDuration = 0.225f;
constexpr float kShakeMagnitude = 0.225f;
constexpr float kSpikesCooldown = 0.75f;
constexpr float kSpentAlpha = 0.4f;

// An index outside the row or an empty slot is ignored, so lives may outnumber the hearts on
// screen.
void paint(const std::vector<Image*>& hearts, int index, float alpha) {
    if (index < 0 || index >= static_cast<int>(hearts.size())) {
        return;
    }
    if (Image* heart = hearts[static_cast<std::size_t>(index)]) {
        heart->color = Color{1.0f, 1.0f, 1.0f, alpha};
    }
}

} // namespace

void PlayerHealth::start() {
    if (Camera* camera = Camera::main(world())) {
        shake = camera->getComponent<CameraShake>();
    }
    anim = getComponent<Animator>();
    spikesReady = true;
    sound = world().findComponentWithTag<SoundManager>(tags::kPlayerSounds);
    sound2 = world().findComponentWithTag<WorldSounds>(tags::kWorldSounds);
}

// Nothing can lose a level once it is won.
bool PlayerHealth::levelWon() const {
    const GameManager* manager = world().findComponentWithTag<GameManager>(tags::kManager);
    // A scene without a manager counts as not won, so damage still works there.
    return manager && manager->won();
}

void PlayerHealth::Damage() {
    GameManager* manager = world().findComponentWithTag<GameManager>(tags::kManager);
    if (!takeDM || levelWon()) {
        return;
    }
    if (sound) {
        sound->hurt();
    }
    if (shake) {
        startRoutine(shake->Shake(kShakeDuration, kShakeMagnitude));
    }
    // The death has already run: a late hit only shows and sounds.
    if (life <= 0) {
        return;
    }
    // Painted before the count drops: with 3 lives the heart at index 2 fades, then life becomes
    // 2.
    paint(Heart, life - 1, kSpentAlpha);
    --life;
    world().events().emit("player_hurt", {{"life", life}});
    if (life == 0) {
        world().events().emit("player_died");
        if (auto* movement = getComponent<PlayerMovement>()) {
            movement->PlayerSpeed = 0.0f;
            movement->stopCommands = true;
        }
        if (anim) {
            anim->SetTrigger(kDeadTrigger);
        }
        gameObject().setLayer(rules::kDeadPlayerLayer);
        if (manager) {
            manager->GameOver();
        }
        startRoutine(advertAfterDeath());
    }
    startRoutine(takeDMdelay());
}

// A full-screen advert stops the game under it: the death is seen to its end first.
Routine PlayerHealth::advertAfterDeath() {
    co_await NextFrame{}; // the animator takes the death's trigger in its next step
    // Without an animator the loop is skipped and the advert follows after the single frame above.
    while (anim && anim->playingOnce()) {
        co_await NextFrame{};
    }
    if (AdsManager* ads = AdsManager::instance) {
        ads->isLoaded();
        ads->ShowFullScreen();
    }
}

Routine PlayerHealth::takeDMdelay() {
    takeDM = false;
    // The length is read at each hit, so a value changed by a card applies without restarting this
    // component.
    co_await WaitSeconds{world().prefs().GetFloat(progress::kInvincibility)};
    takeDM = true;
}

Routine PlayerHealth::spikesDelay() {
    co_await WaitSeconds{kSpikesCooldown};
    spikesReady = true;
}

// Sets both counts to 4 instead of adding one, so a second call gives nothing more. The fourth
// heart, at index 3, is switched on only if the row has it.
void PlayerHealth::ExtraLife() {
    maxLife = kPerkLives;
    life = kPerkLives;
    const int fourth = kPerkLives - 1;
    if (fourth < static_cast<int>(Heart.size())) {
        if (Image* heart = Heart[static_cast<std::size_t>(fourth)]) {
            heart->gameObject().setActive(true);
        }
    }
}

void PlayerHealth::Fall() {
    if (life <= 0 || levelWon()) {
        return;
    }
    // Fades all hearts but the last without going through Damage, so a fall from 3 lives emits one
    // player_hurt, with life 0, not three.
    while (life > 1) {
        paint(Heart, life - 1, kSpentAlpha);
        --life;
    }
    // The last heart goes the usual way, so the death runs exactly as after any final hit.
    takeDM = true;
    Damage();
}

void PlayerHealth::onTriggerEnter(Collider2D& other) {
    GameObject& touched = other.gameObject();
    if (touched.compareTag(tags::kFall)) {
        Fall();
    }
    // Spikes have their own cooldown beside takeDM. It starts even when Damage refuses the hit, so
    // touching spikes again within 0.75 seconds does nothing.
    if (touched.compareTag(tags::kSpikes) && spikesReady) {
        spikesReady = false;
        Damage();
        startRoutine(spikesDelay());
    }
    if (touched.compareTag(tags::kLife)) {
        AddLife(touched);
    }
}

void PlayerHealth::onCollisionEnter(const Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->compareTag(tags::kLife)) {
        AddLife(*collision.gameObject);
    }
}

void PlayerHealth::AddLife(GameObject& newLife) {
    // A dead player stays dead: a life taken after the death would let a later hit die again.
    if (life <= 0) {
        return;
    }
    world().events().emit("life_picked");
    if (sound2) {
        sound2->heart();
    }
    // At 2 lives of 3 the heart at index 2 is the first faded one, so it is repainted before life
    // rises to 3. At full lives the pick-up is still used up, with its sound and event, but adds
    // nothing.
    if (life < maxLife) {
        paint(Heart, life, Color::white().a);
        ++life;
    }
    world().destroy(newLife);
}

} // namespace sky
