#pragma once

#include "platform/physics_world.hpp"

#include <array>
#include <utility>

namespace sky::rules {

// The physics layers, each by its role.
inline constexpr int kGroundLayer = 6;
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;      // what hurts the player at a touch of its follower
inline constexpr int kEnemyShotLayer = 10; // what enemies shoot: it passes through enemies
inline constexpr int kContainerLayer = 11;
inline constexpr int kPumpLayer = 12;
inline constexpr int kPickupLayer = 13;
inline constexpr int kDeadPlayerLayer = 14; // where a dead player's object goes
inline constexpr int kAmbientLayer = 15;    // birds and the like: only the ground stops them
inline constexpr int kFollowerLayer = 16;
inline constexpr int kThrownPotionLayer = 17;

// Layers that never touch each other. The pairs with the dead player's layer keep anything
// from hurting or feeding a player who has died.
inline constexpr std::array<std::pair<int, int>, 14> kIgnoredLayerPairs{{
    {kContainerLayer, kContainerLayer},
    {kEnemyShotLayer, kEnemyLayer},
    {kEnemyLayer, kEnemyLayer},
    {kEnemyLayer, kPickupLayer},
    {kContainerLayer, kDeadPlayerLayer},
    {kEnemyLayer, kDeadPlayerLayer},
    {kPumpLayer, kDeadPlayerLayer},
    {kContainerLayer, kAmbientLayer},
    {kEnemyLayer, kAmbientLayer},
    {kPumpLayer, kAmbientLayer},
    {kPlayerLayer, kAmbientLayer},
    {kPickupLayer, kPickupLayer},
    {kContainerLayer, kPickupLayer},
    {kDeadPlayerLayer, kPickupLayer},
}};

constexpr LayerMask maskOf(int layer) {
    return LayerMask{1} << layer;
}
inline constexpr LayerMask kGroundMask = maskOf(kGroundLayer);
inline constexpr LayerMask kPlayerMask = maskOf(kPlayerLayer);
inline constexpr LayerMask kEnemyMask = maskOf(kEnemyLayer);
// What strikes and bursts break open.
inline constexpr LayerMask kDropMask = maskOf(kContainerLayer) | maskOf(kPumpLayer);

} // namespace sky::rules
