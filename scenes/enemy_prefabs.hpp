#pragma once

#include <memory>

namespace sky {

class AnimatorCache;
class PrefabRegistry;

// The enemy kinds. Each is built in one place with what every enemy has (its body, sprite,
// animator, sound source, health with its bar, and its drop); a kind adds its look and its
// behaviour, with the settings that behaviour declares. Pictures and animators are read when a
// level is spawned, through the registry's one animator cache.
void registerEnemyPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators);

} // namespace sky
