#pragma once

#include <memory>

namespace sky {

class AnimatorCache;
class PrefabRegistry;

// The props of the fight: the chest, box and barrel, the pump and the decorations (the enemies
// are in enemy_prefabs.hpp). Their pictures and animators are read when a level is spawned,
// through the registry's one animator cache.
void registerCombatPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators);

} // namespace sky
