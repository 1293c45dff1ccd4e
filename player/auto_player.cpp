#include "player/auto_player.hpp"

#include "level/drop_script.hpp"
#include "platform/collider2d.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/rigidbody2d.hpp"
#include "player/player_movement.hpp"
#include "rules/layers.hpp"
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

bool AutoPlayer::Tap::press(Input& input) {
    if (held) {
        return false;
    }
    input.setButton(button, true);
    held = true;
    return true;
}

bool AutoPlayer::Tap::release(Input& input) {
    if (!held) {
        return false;
    }
    input.setButton(button, false);
    held = false;
    return true;
}

void AutoPlayer::start() {
    movement_ = getComponent<PlayerMovement>();
    body_ = getComponent<Rigidbody2D>();
    world().addInputDriver(*this);
}

void AutoPlayer::onDestroy() {
    world().removeInputDriver(*this);
}

void AutoPlayer::forget(const RouteHint& hint) {
    std::erase(hints_, &hint);
    if (order_ && order_->hint == &hint) {
        order_.reset();
    }
}

Vec2 AutoPlayer::body() const {
    return transform().position() + Vec2{0.0f, kChestHeight};
}

// A hint's action starts as the body comes into its rectangle, taking over from any before it.
void AutoPlayer::takeCues(double now) {
    const Vec2 at = body();
    for (RouteHint* hint : hints_) {
        if (hint->entered(at)) {
            order_ = Order{hint->action, hint, now};
        }
    }
}

// The standing and running orders end by themselves; the others when carried out.
bool AutoPlayer::orderDone(double now) const {
    const Order& o = *order_;
    switch (o.action) {
    case RouteAction::Wait:
        return now - o.since + kTimeEpsilon >= o.hint->seconds;
    case RouteAction::Stop:
        return !somethingNear(o.hint->reach);
    case RouteAction::Left:
    case RouteAction::Right:
        if (o.hint->targetX) {
            return (transform().position().x - *o.hint->targetX) * heading_ >= 0.0f;
        }
        return !o.hint->area().contains(body());
    default:
        return false;
    }
}

// Any enemy or container this near the body, pumps aside.
bool AutoPlayer::somethingNear(float radius) const {
    for (Collider2D* c : world().physics().overlapCircleAll(
             body(), radius, movement_->enemyLayer | movement_->dropLayer)) {
        if (!c->gameObject().compareTag(tags::kPump)) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::wallAhead() const {
    const Vec2 p = transform().position();
    const LayerMask ground = movement_->ground;
    const Vec2 ahead{heading_, 0.0f};
    return world().physics().raycast({p.x, p.y + kChestHeight}, ahead, wallDistance, ground) ||
           world().physics().raycast({p.x, p.y + kHeadHeight}, ahead, wallDistance, ground);
}

bool AutoPlayer::groundBelow(float ahead, float depth) const {
    const Vec2 p = transform().position();
    return static_cast<bool>(world().physics().raycast({p.x + ahead * heading_, p.y + kChestHeight},
                                                       {0.0f, -1.0f}, depth, movement_->ground));
}

bool AutoPlayer::gapAhead() const {
    return !groundBelow(lookAhead, gapDepth);
}

bool AutoPlayer::tagged(Vec2 point, float radius, const char* tag) const {
    for (const Collider2D* c : world().physics().overlapCircleAll(point, radius, kAllLayers)) {
        if (c->gameObject().compareTag(tag)) {
            return true;
        }
    }
    return false;
}

bool AutoPlayer::spikesAt(Vec2 point, float radius) const {
    return tagged(point, radius, tags::kSpikes);
}

bool AutoPlayer::spikesAhead() const {
    const Vec2 p = transform().position();
    return spikesAt({p.x + lookAhead * heading_, p.y + kChestHeight}, kSpikesProbeRadius);
}

bool AutoPlayer::grounded() const {
    const Vec2 p = transform().position();
    return static_cast<bool>(
        world().physics().raycast(p, {0.0f, -1.0f}, kFeetProbe, movement_->ground));
}

// Follows the fall the player is in, frame by frame, with the movement's own gravity shaping,
// and says where it ends.
AutoPlayer::Fall AutoPlayer::fallAsItIs() const {
    if (!body_) {
        return Fall::Lands;
    }
    const float g = -world().physics().gravity().y;
    const float dt = GameTime::kFixedDeltaTime;
    Vec2 p = transform().position();
    const float giveUpBelow = p.y - kFallDepth;
    float vy = body_->velocity().y;
    float vx = movement_->PlayerSpeed * heading_;
    // Running into a wall in the air is not getting across; the fall goes on down its face all
    // the same, in case the level's end lies there.
    bool shortOfAWall = false;
    for (int frame = 0; frame < kPlanFrames && p.y > giveUpBelow; ++frame) {
        vy = std::max(vy - g * (vy < 0.0f ? kFallingGravity : kRisingGravity) * dt, -kFallCap);
        if (vx != 0.0f &&
            world().physics().raycast({p.x, p.y + kChestHeight}, {heading_, 0.0f},
                                      std::abs(vx) * dt + kBodyHalfWidth, movement_->ground)) {
            shortOfAWall = true;
            vx = 0.0f;
        }
        if (tagged({p.x, p.y + kChestHeight}, kBodyHalfWidth, tags::kEndGame)) {
            return Fall::IntoEnd;
        }
        const Vec2 next{p.x + vx * dt, p.y + vy * dt};
        if (vy < 0.0f) {
            if (const RaycastHit2D floor = world().physics().raycast(
                    p, {0.0f, -1.0f}, p.y - next.y + kFeetProbe, movement_->ground)) {
                return shortOfAWall || spikesAt(floor.point) ? Fall::Short : Fall::Lands;
            }
        }
        p = next;
    }
    return Fall::Short;
}

// The first enemy or container inside the circle the player's strike would test now, on that
// side; pumps only pump, so they are left alone.
GameObject* AutoPlayer::targetInReach(float side) const {
    const Vec2 p = transform().position();
    for (Collider2D* c : world().physics().overlapCircleAll(
             {p.x + movement_->attackOffset * side, p.y}, movement_->attackRange,
             movement_->enemyLayer | movement_->dropLayer)) {
        if (!c->gameObject().compareTag(tags::kPump)) {
            return &c->gameObject();
        }
    }
    return nullptr;
}

bool AutoPlayer::enemyAtHead() const {
    const Vec2 p = transform().position();
    return !world()
                .physics()
                .overlapCircleAll({p.x + movement_->attackOffset * facing_, p.y + kHeadHeight},
                                  movement_->attackRange, movement_->enemyLayer)
                .empty();
}

// An enemy's shot flying at it at the body's height, near enough that a jump now clears it.
bool AutoPlayer::shotComing() const {
    const Vec2 p = transform().position();
    for (Collider2D* c : world().physics().overlapCircleAll(
             {p.x + heading_ * shotWarning / 2.0f, p.y + kChestHeight}, shotWarning / 2.0f,
             rules::maskOf(rules::kEnemyShotLayer))) {
        const auto* flight = c->gameObject().getComponent<Rigidbody2D>();
        if (flight && flight->velocity().x * heading_ < 0.0f) {
            return true;
        }
    }
    return false;
}

// A strike or a throw is a press released the next frame: it goes off on the release.
void AutoPlayer::strike(Input& input, GameObject* target, double now) {
    const bool fireLetGo = fire_.release(input);
    if (potion_.release(input) || fireLetGo) {
        return;
    }
    if (ordered(RouteAction::Throw)) {
        potion_.press(input);
        order_.reset();
        return;
    }
    if (ordered(RouteAction::Strike)) {
        fire_.press(input);
        struckAt_ = now;
        order_.reset();
        return;
    }
    if (!target || now - struckAt_ < strikeEvery) {
        return;
    }
    fire_.press(input);
    struckAt_ = now;
    if (const auto* drop = target->getComponent<DropScript>(); drop && drop->Chest) {
        waitUntil_ = now + lootWait;
    }
}

void AutoPlayer::run(Input& input, float way, bool go) {
    input.setKey("right", go && way > 0.0f);
    input.setKey("left", go && way < 0.0f);
    if (go) {
        facing_ = way;
    }
}

// A press lasts one frame, so the next one is a fresh key-down.
void AutoPlayer::pressJump(Input& input) {
    input.setKey("space", true);
    jumpHeld_ = true;
}

void AutoPlayer::jump(Input& input, double now, bool strikeFromAJump) {
    const bool onGround = grounded();
    if (onGround && now - jumpedAt_ > movement_->doubleJumpDelay) {
        airborne_ = false;
        doubleUsed_ = false;
    }
    // Standing on an order is standing: no wall makes it jump.
    if (ordered(RouteAction::Wait) || ordered(RouteAction::Stop)) {
        return;
    }
    const bool ordersJump =
        (ordered(RouteAction::Jump) || ordered(RouteAction::Double)) && !order_->jumped;
    const bool blocked = wallAhead() || spikesAhead();
    if (onGround && !airborne_ &&
        (ordersJump || blocked || gapAhead() || shotComing() || strikeFromAJump)) {
        pressJump(input);
        airborne_ = true;
        jumpedAt_ = now;
        if (ordered(RouteAction::Jump)) {
            order_.reset();
        } else if (ordered(RouteAction::Double)) {
            order_->jumped = true;
        }
        return;
    }
    // A double order met in the air, with the second jump still to come, takes this jump's top.
    if (ordered(RouteAction::Double) && airborne_ && !doubleUsed_) {
        order_->jumped = true;
    }
    const bool atTop =
        ordered(RouteAction::Double) && order_->jumped && body_ && body_->velocity().y <= 0.0f;
    if (airborne_ && !doubleUsed_ &&
        now - jumpedAt_ > movement_->doubleJumpDelay + kDoubleJumpMargin &&
        secondJumpHelps(atTop, blocked)) {
        pressJump(input);
        doubleUsed_ = true;
        if (ordered(RouteAction::Double)) {
            order_.reset();
        }
    }
}

// At a double order's top; or for a fall that would not land, or a wall in the way it can rise
// above, unless the fall is into the level's end.
bool AutoPlayer::secondJumpHelps(bool atTop, bool blocked) const {
    if (atTop) {
        return true;
    }
    const Fall fall = fallAsItIs();
    return fall != Fall::IntoEnd && (fall == Fall::Short || blocked);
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
    const bool locked = movement_->stopCommands;
    if (!locked) {
        takeCues(now);
    }
    heading_ = ordered(RouteAction::Left) ? -1.0f : 1.0f;
    if (order_ && orderDone(now)) {
        order_.reset();
        heading_ = 1.0f;
    }
    GameObject* target = locked ? nullptr : targetInReach(facing_);
    // An enemy in reach behind it on the ground: a step that way turns it round to strike. (In
    // the air the step would carry it into the enemy.)
    GameObject* behind = locked || target || !grounded() ? nullptr : targetInReach(-facing_);
    const float turnTo = behind && behind->layer() == rules::kEnemyLayer ? -facing_ : 0.0f;
    strike(input, target, now);
    const bool standing = ordered(RouteAction::Wait) || ordered(RouteAction::Stop);
    if (turnTo != 0.0f) {
        run(input, turnTo, true);
    } else {
        run(input, heading_, !locked && !standing && now >= waitUntil_ && !target);
    }
    if (jumpHeld_) {
        input.setKey("space", false);
        jumpHeld_ = false;
        return;
    }
    // A locked player ignores jumps, and the pause and win screens would take one for a press of
    // their highlighted button.
    if (locked) {
        return;
    }
    // A flyer holding over the blade's reach is struck from a jump.
    jump(input, now, !target && turnTo == 0.0f && enemyAtHead());
}

} // namespace sky
