#include "player/auto_player.hpp"

#include "level/drop_script.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/rigidbody2d.hpp"
#include "player/player_movement.hpp"
#include "rules/tags.hpp"

#include <algorithm>

namespace sky {
namespace {

constexpr float kChestHeight = 0.6f; // where the wall probe leaves the body
constexpr float kHeadHeight = 1.2f;
constexpr float kFeetProbe = 0.25f;
constexpr float kSpikesProbeRadius = 0.6f;
// Wait a little past the double-jump delay, so the second press is never refused.
constexpr double kDoubleJumpMargin = 0.08;
// A fall deeper than this below the jump is a fall out of the level.
constexpr float kFallDepth = 12.0f;
constexpr int kPlanFrames = 240;
// The movement's gravity shaping and fall cap, as the player's controller applies them.
constexpr float kRisingGravity = 3.0f;
constexpr float kFallingGravity = 2.5f;
constexpr float kFallCap = 13.0f;
// Summed frame times fall a hair short of a whole second now and then.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

void AutoPlayer::start() {
    movement_ = getComponent<PlayerMovement>();
    body_ = getComponent<Rigidbody2D>();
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

bool AutoPlayer::spikesAt(Vec2 point, float radius) const {
    for (const Collider2D* c : world().physics().overlapCircleAll(point, radius, kAllLayers)) {
        if (c->gameObject().compareTag(tags::kSpikes)) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::spikesAhead() const {
    const Vec2 p = transform().position();
    return spikesAt({p.x + lookAhead, p.y + kChestHeight}, kSpikesProbeRadius);
}

bool AutoPlayer::grounded() const {
    const Vec2 p = transform().position();
    return static_cast<bool>(
        world().physics().raycast(p, {0.0f, -1.0f}, kFeetProbe, movement_->ground));
}

// Follows the fall the player is in, frame by frame, with the movement's own gravity shaping,
// and says whether it ends on ground.
bool AutoPlayer::landsAsItIs() const {
    if (!body_) {
        return true;
    }
    const float g = -world().physics().gravity().y;
    const float dt = GameTime::kFixedDeltaTime;
    Vec2 p = transform().position();
    const float giveUpBelow = p.y - kFallDepth;
    float vy = body_->velocity().y;
    const float vx = movement_->PlayerSpeed;
    for (int frame = 0; frame < kPlanFrames && p.y > giveUpBelow; ++frame) {
        vy = std::max(vy - g * (vy < 0.0f ? kFallingGravity : kRisingGravity) * dt, -kFallCap);
        // Running into a wall in the air is not getting across.
        if (world().physics().raycast({p.x, p.y + kChestHeight}, {1.0f, 0.0f},
                                      vx * dt + kBodyHalfWidth, movement_->ground)) {
            return false;
        }
        const Vec2 next{p.x + vx * dt, p.y + vy * dt};
        if (vy < 0.0f) {
            if (const RaycastHit2D floor = world().physics().raycast(
                    p, {0.0f, -1.0f}, p.y - next.y + kFeetProbe, movement_->ground)) {
                return !spikesAt(floor.point);
            }
        }
        p = next;
    }
    return false;
}

// The first enemy or container inside the circle the player's strike would test now (it only
// ever runs right); pumps only pump, so they are left alone.
GameObject* AutoPlayer::targetInReach() const {
    const Vec2 p = transform().position();
    for (Collider2D* c : world().physics().overlapCircleAll(
             {p.x + movement_->attackOffset, p.y}, movement_->attackRange,
             movement_->enemyLayer | movement_->dropLayer)) {
        if (!c->gameObject().compareTag(tags::kPump)) {
            return &c->gameObject();
        }
    }
    return nullptr;
}

// A strike is a press released the next frame: the attack goes off on the release.
void AutoPlayer::strike(Input& input, GameObject* target, double now) {
    if (fireHeld_) {
        input.setButton("Fire1", false);
        fireHeld_ = false;
        return;
    }
    if (!target || now - struckAt_ < strikeEvery) {
        return;
    }
    input.setButton("Fire1", true);
    fireHeld_ = true;
    struckAt_ = now;
    if (const auto* drop = target->getComponent<DropScript>(); drop && drop->Chest) {
        waitUntil_ = now + lootWait;
    }
}

// Game time stands still under the advert, so the watch counts real time.
void AutoPlayer::closeAdvert() {
    const double now = world().time().unscaledTime;
    if (!advertSince_) {
        advertSince_ = now;
    }
    if (now - *advertSince_ + kTimeEpsilon >= advertWatch) {
        world().ui().closeHold();
    }
}

void AutoPlayer::steer(Input& input) {
    if (!movement_ || !isActiveAndEnabled()) {
        return;
    }
    if (world().screenHeld()) {
        closeAdvert();
        return;
    }
    advertSince_.reset();
    const double now = world().time().time;
    GameObject* target = movement_->stopCommands ? nullptr : targetInReach();
    strike(input, target, now);
    input.setKey("right", !movement_->stopCommands && !target && now >= waitUntil_);
    // A press lasts one frame, so the next one is a fresh key-down.
    if (jumpHeld_) {
        input.setKey("space", false);
        jumpHeld_ = false;
        return;
    }
    // A locked player ignores jumps, and the pause and win screens would take one for a press of
    // their highlighted button.
    if (movement_->stopCommands) {
        return;
    }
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
    if (airborne_ && !doubleUsed_ &&
        now - jumpedAt_ > movement_->doubleJumpDelay + kDoubleJumpMargin &&
        (blocked || !landsAsItIs())) {
        input.setKey("space", true);
        jumpHeld_ = true;
        doubleUsed_ = true;
    }
}

} // namespace sky
