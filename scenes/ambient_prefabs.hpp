#pragma once

#include <memory>

namespace sky {

class AnimatorCache;
class PrefabRegistry;

// What lives in a level without taking part in it: the birds that loiter around the player. Their
// pictures and animators are read when a level is spawned, through the registry's one animator
// cache.
void registerAmbientPrefabs(PrefabRegistry& prefabs, std::shared_ptr<AnimatorCache> animators);

} // namespace sky
