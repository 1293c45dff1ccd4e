#pragma once

#include "platform/math.hpp"
#include "platform/physics_world.hpp"

#include <nlohmann/json_fwd.hpp>

namespace sky {

class GameObject;
class PlayerHealth;
class World;
struct DebugShapes;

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

// Where an attack lands: a circle on the layers it may hurt.
struct AttackCircle {
    Vec2 centre;
    float radius = 0.0f;
    LayerMask layers = 0;
};

// The "enemy_attack" line with the attacker's gallery index (-1 for an object without
// EnemyHealth), and any fields of its own kind (a turret's slot); strikes write it themselves.
void reportAttack(GameObject& attacker, const nlohmann::json& more);

// The attacker's strike: the circle is cast and reported as "enemy_attack" with the attacker's
// gallery index (-1 for an object without EnemyHealth), whatever it finds; then one Damage() on
// the target per collider found, the player's own invincibility deciding what the extra ones
// cost. Nothing is cast without a target. Returns the number of calls made.
int strike(GameObject& attacker, const AttackCircle& circle, PlayerHealth* target);
// The same for kinds that keep no target: each collider found hurts the PlayerHealth on its own
// object, if it has one.
int strikeEach(GameObject& attacker, const AttackCircle& circle);

// The `--debug-draw` overlay draws every kind in the same colours, so a designer reads them alike.
inline constexpr Color kActivityColour{0.6f, 0.8f, 1.0f, 0.25f};
inline constexpr Color kAttackColour{1.0f, 0.25f, 0.2f, 1.0f};
inline constexpr Color kRayColour{1.0f, 0.9f, 0.2f, 1.0f};
// What every kind shows there: its activity radius around it and its attack circle.
void describe(DebugShapes& shapes, Vec2 enemy, const AttackCircle& circle);

} // namespace enemy_kit
} // namespace sky
