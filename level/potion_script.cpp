/*
 * Turns a potion's contact into a burst. The trigger handler filters out the player and signs,
 * plays the sound and calls Explode, which starts the animation, deals the damage, freezes the
 * body and schedules the removal.
 */
#include "level/potion_script.hpp"

#include "enemies/enemy_health.hpp"
#include "level/drop_script.hpp"
#include "level/potion_sounds.hpp"
#include "platform/animator.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

constexpr const char* kExplodeTrigger = "Explode";
// Long enough for the burst to show before the flask is gone.
constexpr float kRemoveDelay = 0.25f;

} // namespace

void PotionScript::start() {
    // The sound comes from another object, so it does not depend on the flask, which is soon
    // removed.
    potion = world().findComponentWithTag<PotionSounds>(tags::kPotionSounds);
    anim = getComponent<Animator>();
    rb = getComponent<Rigidbody2D>();
}

void PotionScript::onTriggerEnter(Collider2D& other) {
    const GameObject& met = other.gameObject();
    if (met.compareTag(tags::kPlayer) || met.compareTag(tags::kSign)) {
        return;
    }
    if (potion) {
        potion->play();
    }
    Explode();
}

void PotionScript::Explode() {
    if (anim) {
        anim->SetTrigger(kExplodeTrigger);
    }
    ExplosionDamage();
    if (rb) {
        // Holds the flask where it burst; otherwise it would fly on during the 0.25 seconds before
        // removal.
        rb->setConstraints(RigidbodyConstraints::all());
    }
    // Later bursts ask again, but the first burst's removal comes first.
    world().destroy(gameObject(), kRemoveDelay);
    world().events().emit("potion_burst");
}

// Two queries share one centre and radius but use separate layer masks, so enemies and containers
// are found independently. A collider whose object lacks the expected component is passed over.
void PotionScript::ExplosionDamage() {
    const Vec2 at = transform().position();
    PhysicsScene& physics = world().physics();
    for (Collider2D* hit : physics.overlapCircleAll(at, attackRange, enemyLayer)) {
        if (auto* enemy = hit->gameObject().getComponent<EnemyHealth>()) {
            enemy->Damage(Attack);
        }
    }
    for (Collider2D* hit : physics.overlapCircleAll(at, attackRange, dropLayer)) {
        if (auto* container = hit->gameObject().getComponent<DropScript>()) {
            container->Drop();
        }
    }
}

} // namespace sky
