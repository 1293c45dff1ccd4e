#pragma once

#include "platform/component.hpp"
#include "platform/world.hpp"

#include <optional>

namespace sky {

class PlayerMovement;
class Rigidbody2D;

// A built-in player for demos and for showing that a level can be won: it holds right and
// presses jump, as a person at the keyboard would, when a wall, a gap or spikes come up ahead,
// and jumps again in the air when the first jump will not do. It stops to strike whatever enemy
// or container stands within its reach, and after opening a chest waits for the treasure to land.
// A full-screen advert it meets it watches for a moment and closes, as a player would.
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

    void start() override;
    void onDestroy() override;
    void steer(Input& input) override;

private:
    bool wallAhead() const;
    bool gapAhead() const;
    bool groundBelow(float ahead, float depth) const;
    bool landsAsItIs() const;
    bool spikesAhead() const;
    // Feet landing here, a body's width across, would touch spikes.
    bool spikesAt(Vec2 point, float radius = kBodyHalfWidth) const;
    bool grounded() const;
    GameObject* targetInReach() const;
    void strike(Input& input, GameObject* target, double now);
    void closeAdvert();

    PlayerMovement* movement_ = nullptr;
    Rigidbody2D* body_ = nullptr;
    bool jumpHeld_ = false;
    bool airborne_ = false;
    bool doubleUsed_ = false;
    double jumpedAt_ = 0.0;
    bool fireHeld_ = false;
    double struckAt_ = -1.0;
    double waitUntil_ = 0.0;
    std::optional<double> advertSince_; // real time at which the advert came up
};

} // namespace sky
