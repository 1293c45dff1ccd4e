#include "level/sign_message.hpp"

#include "level/sign_board.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"
#include "rules/tags.hpp"

namespace sky {
namespace {

SignBoard* board(World& world) {
    GameObject* o = world.findWithTag(tags::kSignBoard);
    return o ? o->getComponent<SignBoard>() : nullptr;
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
