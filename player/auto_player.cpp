#include "player/auto_player.hpp"

#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/rigidbody2d.hpp"
#include "player/player_movement.hpp"

namespace sky {
namespace {

constexpr float kChestHeight = 0.6f; // where the wall probe leaves the body
constexpr float kHeadHeight = 1.2f;
constexpr float kFeetProbe = 0.25f;
constexpr float kSpikesProbeRadius = 0.6f;
// Wait a little past the double-jump delay, so the second press is never refused.
constexpr double kDoubleJumpMargin = 0.08;
// Falling with no ground this far below, a little ahead, is falling into a gap.
constexpr float kLandingLookAhead = 0.8f;
constexpr float kFallDepth = 12.0f;

} // namespace

void AutoPlayer::start() {
    movement_ = getComponent<PlayerMovement>();
    world().addInputDriver(*this);
}

void AutoPlayer::onDestroy() {
    world().removeInputDriver(*this);
}

bool AutoPlayer::wallAhead() const {
    const Vec2 p = transform().position();
    const LayerMask ground = movement_->ground;
    return world().physics().raycast({p.x, p.y + kChestHeight}, {1.0f, 0.0f}, wallDistance,
                                     ground) ||
           world().physics().raycast({p.x, p.y + kHeadHeight}, {1.0f, 0.0f}, wallDistance, ground);
}

bool AutoPlayer::groundBelow(float ahead, float depth) const {
    const Vec2 p = transform().position();
    return static_cast<bool>(world().physics().raycast({p.x + ahead, p.y + kChestHeight},
                                                       {0.0f, -1.0f}, depth, movement_->ground));
}

bool AutoPlayer::gapAhead() const {
    return !groundBelow(lookAhead, gapDepth);
}

bool AutoPlayer::spikesAhead() const {
    const Vec2 p = transform().position();
    for (const Collider2D* c : world().physics().overlapCircleAll(
             {p.x + lookAhead, p.y + kChestHeight}, kSpikesProbeRadius, kAllLayers)) {
        if (c->gameObject().compareTag("Spikes")) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::grounded() const {
    const Vec2 p = transform().position();
    return static_cast<bool>(
        world().physics().raycast(p, {0.0f, -1.0f}, kFeetProbe, movement_->ground));
}

void AutoPlayer::steer(Input& input) {
    if (!movement_ || !isActiveAndEnabled()) {
        return;
    }
    input.setKey("right", !movement_->stopCommands);
    // A press lasts one frame, so the next one is a fresh key-down.
    if (jumpHeld_) {
        input.setKey("space", false);
        jumpHeld_ = false;
        return;
    }
    const double now = world().time().time;
    const bool onGround = grounded();
    if (onGround && now - jumpedAt_ > movement_->doubleJumpDelay) {
        airborne_ = false;
        doubleUsed_ = false;
    }
    const bool blocked = wallAhead() || spikesAhead();
    if (onGround && !airborne_ && (blocked || gapAhead())) {
        input.setKey("space", true);
        jumpHeld_ = true;
        airborne_ = true;
        jumpedAt_ = now;
        return;
    }
    const bool falling = movement_->gameObject().getComponent<Rigidbody2D>() &&
                         movement_->gameObject().getComponent<Rigidbody2D>()->velocity().y < 0.0f;
    if (airborne_ && !doubleUsed_ &&
        now - jumpedAt_ > movement_->doubleJumpDelay + kDoubleJumpMargin &&
        (blocked || (falling && !groundBelow(kLandingLookAhead, kFallDepth)))) {
        input.setKey("space", true);
        jumpHeld_ = true;
        doubleUsed_ = true;
    }
}

} // namespace sky
