#pragma once

namespace sky {

class PrefabRegistry;
class SpriteLibrary;

// The prefabs of the fight: the two walkers, the chest, box and barrel, the pump and the
// decorations. Their pictures and animators are read when a level is spawned.
void registerCombatPrefabs(PrefabRegistry& prefabs, SpriteLibrary& sprites);

} // namespace sky
