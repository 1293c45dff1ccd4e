#pragma once

#include "platform/math.hpp"
#include "platform/physics_world.hpp"

namespace sky {

class GameObject;
class PhysicsScene;
class PlayerHealth;
class World;

// What every enemy behaviour shares, ground and flying kinds alike: it rests while the player is
// far off, finds the player once at its start, and strikes with a circle on the player's layers.
// A behaviour keeps its own settings and passes them in.
namespace enemy_kit {

inline constexpr float kActivityRadius = 25.0f;
// Facing: sprites face right when they are not flipped.
inline constexpr int kRight = 1;
inline constexpr int kLeft = -1;

// The player as an enemy keeps it from its start; both are null in a scene without one.
struct PlayerTarget {
    GameObject* object = nullptr;
    PlayerHealth* health = nullptr;
};
PlayerTarget findPlayer(const World& world);

// Farther off than the radius an enemy rests, so a level full of them costs little.
bool withinActivityRadius(Vec2 enemy, Vec2 player);

// The centre of an attack circle attackOffset along x from the attacker, on the side it faces.
Vec2 attackPoint(Vec2 attacker, float attackOffset, int facing);

// One Damage() on the target per collider the circle finds; the player's own invincibility
// decides what the extra ones cost. Returns the number of calls made.
int strike(PhysicsScene& physics, Vec2 centre, float attackRange, LayerMask playerLayer,
           PlayerHealth* target);

} // namespace enemy_kit
} // namespace sky
