/*
 * Counts the player's colliders inside the trigger and shows the message while the count is above
 * zero. Start applies the initial zero, which hides it.
 */
#include "level/sign_script.hpp"

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "rules/tags.hpp"

namespace sky {

void SignScript::start() {
    ShowMessage();
}

void SignScript::onTriggerEnter(Collider2D& other) {
    if (other.gameObject().compareTag(tags::kPlayer)) {
        ++playerColliders;
        ShowMessage();
    }
}

void SignScript::onTriggerExit(Collider2D& other) {
    // A count below zero would make the next entry reach only 0 and leave the message hidden.
    if (other.gameObject().compareTag(tags::kPlayer) && playerColliders > 0) {
        --playerColliders;
        ShowMessage();
    }
}

void SignScript::ShowMessage() {
    if (message) {
        message->setActive(playerColliders > 0);
    }
}

} // namespace sky
