#include "player/player_trace.hpp"

#include "platform/event_log.hpp"
#include "platform/game_object.hpp"
#include "platform/rigidbody2d.hpp"
#include "platform/world.hpp"

namespace sky {

void PlayerTrace::start() {
    body_ = getComponent<Rigidbody2D>();
}

// After every update, so the line tells where this frame left the player.
void PlayerTrace::lateUpdate() {
    if (everyFrames <= 0 || world().time().frameCount % everyFrames != 0) {
        return;
    }
    const Vec2 at = transform().position();
    const Vec2 velocity = body_ ? body_->velocity() : Vec2{};
    world().events().emit("player",
                          {{"x", at.x}, {"y", at.y}, {"vx", velocity.x}, {"vy", velocity.y}});
}

} // namespace sky
