#pragma once

#include "level/route_hint.hpp"
#include "platform/component.hpp"
#include "platform/world.hpp"

#include <optional>
#include <vector>

namespace sky {

class PlayerMovement;
class Rigidbody2D;

// A built-in player for demos and for showing that a level can be won: it holds right and
// presses jump, as a person at the keyboard would, when a wall, a gap or spikes come up ahead,
// and jumps again in the air when the first jump will not do. It stops to strike whatever enemy
// or container stands within its reach, and after opening a chest waits for the treasure to land.
// The route hints of the map steer it where running on would not take it. A full-screen advert
// it meets it watches for a moment and closes, as a player would.
class AutoPlayer : public Component, public InputDriver {
public:
    static constexpr float kBodyHalfWidth = 0.3f;
    float lookAhead = 1.6f;    // how far ahead spikes make it jump
    float edgeAhead = 0.45f;   // a gap this far ahead: the feet are at the edge, jump now
    float wallDistance = 1.2f; // how near a wall makes it jump
    float gapDepth = 3.0f;     // a drop deeper than this ahead counts as a gap
    float strikeEvery = 0.2f;  // seconds between two strike presses while something is in reach
    float lootWait = 1.0f;     // seconds to stand after striking a chest open
    float advertWatch = 1.0f;  // real seconds it watches a full-screen advert before closing it
    float shotWarning = 2.5f;  // an enemy's shot this near ahead, at its height, makes it jump

    void start() override;
    void onDestroy() override;
    void steer(Input& input) override;
    // The route hints of the level, each handing itself over as it starts.
    void follow(RouteHint& hint) { hints_.push_back(&hint); }
    void forget(const RouteHint& hint);

private:
    // A hint's action, from the frame the demo came into its rectangle until it is carried out.
    struct Order {
        RouteAction action;
        const RouteHint* hint;
        double since;
        bool jumped = false; // a jump or double order's first press is done
    };
    // A button pressed for one frame and let go the next, as a tap.
    struct Tap {
        const char* button;
        bool held = false;
        bool press(Input& input);   // false while the last press is still down
        bool release(Input& input); // true when it let go
    };

    void takeCues(double now);
    bool orderDone(double now) const;
    bool somethingNear(float radius) const;
    Vec2 body() const;
    bool wallAhead() const;
    bool gapAhead() const;
    bool groundBelow(float ahead, float depth) const;
    enum class Fall { Lands, Short, IntoEnd };
    Fall fallAsItIs() const;
    bool secondJumpHelps(bool atTop, bool blocked) const;
    bool spikesAhead() const;
    // Feet landing here, a body's width across, would touch spikes.
    bool spikesAt(Vec2 point, float radius = kBodyHalfWidth) const;
    // Something with this tag overlaps the circle.
    bool tagged(Vec2 point, float radius, const char* tag) const;
    bool grounded() const;
    // What the strike would find if pressed now, on that side: -1 left, 1 right.
    GameObject* targetInReach(float side) const;
    // An enemy level with its head ahead, over the strike's reach from the ground.
    bool enemyAtHead() const;
    bool shotComing() const;
    void strike(Input& input, GameObject* target, double now);
    void run(Input& input, float way, bool go);
    void jump(Input& input, double now, bool strikeFromAJump);
    void pressJump(Input& input);
    bool ordered(RouteAction action) const { return order_ && order_->action == action; }
    void closeAdvert();

    PlayerMovement* movement_ = nullptr;
    Rigidbody2D* body_ = nullptr;
    std::vector<RouteHint*> hints_;
    std::optional<Order> order_;
    float heading_ = 1.0f; // the way it runs: right, or left on a hint's order
    float facing_ = 1.0f;  // the way it last ran, which its strikes and throws go
    bool jumpHeld_ = false;
    bool airborne_ = false;
    bool doubleUsed_ = false;
    double jumpedAt_ = 0.0;
    Tap fire_{"Fire1"};
    Tap potion_{"Fire2"};
    double struckAt_ = -1.0;
    double waitUntil_ = 0.0;
    std::optional<double> advertSince_; // real time at which the advert came up
};

} // namespace sky
