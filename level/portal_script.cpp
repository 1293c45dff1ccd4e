/*
 * Carries the player to a partner portal on touch and closes both ends for a cooldown. Enter and
 * stay events both lead to Use, which checks readiness, starts one timer per end, then moves the
 * player and the camera and reports the trip. The timers and Use share readyToUse.
 */
#include "level/portal_script.hpp"

#include "level/sound_gate.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/collider2d.hpp"
#include "platform/debug_shapes.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

// The overlay joins each pair with a line of this colour.
constexpr Color kPairColour{0.7f, 0.45f, 1.0f, 1.0f};

// Null both when the object is gone and when it carries no portal, so a timer can outlast its
// portal.
PortalScript* portalOf(const World& world, GameObject::Id id) {
    GameObject* object = world.object(id);
    return object ? object->getComponent<PortalScript>() : nullptr;
}

} // namespace

void PortalScript::start() {
    blackScreenAnim = world().findComponentWithTag<Animator>(tags::kScreen);
    player = world().findComponentWithTag<PlayerMovement>(tags::kPlayer);
    audioPlayer = getComponent<AudioSource>();
}

void PortalScript::onTriggerEnter(Collider2D& other) {
    Use(other);
}

void PortalScript::onTriggerStay(Collider2D& other) {
    Use(other);
}

void PortalScript::Use(Collider2D& other) {
    GameObject& traveller = other.gameObject();
    if (!readyToUse || !reciver || !traveller.compareTag(tags::kPlayer)) {
        return;
    }
    startRoutine(useDelay(gameObject().id()));
    if (blackScreenAnim) {
        blackScreenAnim->SetTrigger(kTransparent);
    }
    startRoutine(useDelay(reciver->gameObject().id()));
    const Vec2 arrival = reciver->transform().position();
    traveller.transform().setPosition(arrival);
    if (Camera* camera = Camera::main(world())) {
        camera->transform().setPosition(arrival);
    }
    // Without this, the speed the player came in with would carry on from the arrival point.
    if (Rigidbody2D* body = other.attachedRigidbody()) {
        body->setVelocity({0.0f, 0.0f});
    }
    // Flipped, not set: one trip turns false into true and the next turns it back. This comes
    // before the event, which reports the new value.
    if (player && UseOnPortal) {
        player->onPortal = !player->onPortal;
    }
    playGatedCue(audioPlayer, useSound);
    world().events().emit(
        "portal_used",
        {{"from", name}, {"to", reciver->name}, {"onPortal", player && player->onPortal}});
}

Routine PortalScript::useDelay(GameObject::Id portal) {
    if (PortalScript* target = portalOf(world(), portal)) {
        target->readyToUse = false;
    }
    co_await WaitSeconds{kCooldown};
    // Looked up again by id, because a pointer kept across the 3-second wait would dangle if the
    // portal were destroyed meanwhile.
    if (PortalScript* target = portalOf(world(), portal)) {
        target->readyToUse = true;
    }
}

void PortalScript::debugShapes(DebugShapes& shapes) const {
    if (reciver) {
        shapes.segment(transform().position(), reciver->transform().position(), kPairColour);
    }
}

} // namespace sky
