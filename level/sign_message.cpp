/*
 * Passes its text to the sign board when enabled and takes it back when disabled. The text must
 * stay the same in between, as the board hides only words that match those shown.
 */
#include "level/sign_message.hpp"

#include "level/sign_board.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

SignBoard* board(World& world) {
    return world.findComponentWithTag<SignBoard>(tags::kSignBoard);
}

} // namespace

void SignMessage::onEnable() {
    if (SignBoard* b = board(world())) {
        b->show(text);
    }
}

void SignMessage::onDisable() {
    if (SignBoard* b = board(world())) {
        b->hide(text);
    }
}

} // namespace sky
