#pragma once

#include <string_view>

namespace sky {

class PrefabRegistry;

// The prefab every level has exactly one of: where it is won.
inline constexpr std::string_view kEndGamePrefab = "EndGame";
class SpriteLibrary;

// Every prefab the levels place: the end gate, coins, gems, hearts and potions, flames, signs and
// loose spikes here, the enemies (see enemy_prefabs.hpp) and the fight's props
// (combat_prefabs.hpp), the birds (ambient_prefabs.hpp) and the route hints (route_prefabs.hpp).
// Their pictures come from the sheets when a level is spawned, not when they are registered.
void registerLevelPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites);

} // namespace sky
