/*
 * Lets a decoration fall under a temporary body until a downward ray of raycastLength finds
 * ground, then removes both the body and this script, so a settled decoration costs no further
 * updates.
 */
#include "level/decoration_script.hpp"

#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"

namespace sky {
namespace {

constexpr Vec2 kDown{0.0f, -1.0f};

} // namespace

void DecorationScript::start() {
    if (deactive) {
        world().destroy(*this);
        return;
    }
    // Already within reach: settled before a body could take its first physics step.
    if (GroundCheck()) {
        Settle();
        return;
    }
    body = &gameObject().addComponent<Rigidbody2D>();
}

void DecorationScript::update() {
    if (GroundCheck()) {
        Settle();
    }
}

bool DecorationScript::GroundCheck() {
    onGround = static_cast<bool>(
        world().physics().raycast(transform().position(), kDown, raycastLength, ground));
    return onGround;
}

void DecorationScript::Settle() {
    // There is no body when start() already found ground within reach.
    if (body) {
        world().destroy(*body);
        body = nullptr;
    }
    world().destroy(*this);
}

} // namespace sky
