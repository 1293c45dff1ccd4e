#pragma once

#include "platform/physics_world.hpp"

namespace sky::scenes {

// The physics layers the scenes give their objects. The level manager's collision rules name
// 9 to 15 by number; the scene keeps the thrown potion off the contact hit box and the pick-ups.
inline constexpr int kGroundLayer = 6;
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kContainerLayer = 11;
inline constexpr int kPumpLayer = 12;
inline constexpr int kPickupLayer = 13;
inline constexpr int kDeadPlayerLayer = 14; // where a dead player's object goes
inline constexpr int kFollowerLayer = 16;
inline constexpr int kThrownPotionLayer = 17;

constexpr LayerMask maskOf(int layer) {
    return LayerMask{1} << layer;
}
inline constexpr LayerMask kGroundMask = maskOf(kGroundLayer);
inline constexpr LayerMask kPlayerMask = maskOf(kPlayerLayer);
inline constexpr LayerMask kEnemyMask = maskOf(kEnemyLayer);
// What strikes and bursts break open.
inline constexpr LayerMask kDropMask = maskOf(kContainerLayer) | maskOf(kPumpLayer);

} // namespace sky::scenes
