#pragma once

#include "scenes/tiled_map.hpp"

#include <map>

namespace sky {

class GameObject;

// The objects a level spawned, by their ids in its map: what the prefabs' link steps look up.
class SpawnedObjects {
public:
    void add(int id, GameObject& object);

    // Null for none. Every object of a validated map spawns one, so an id without one did not
    // come from the map: a mistake in the link step, std::logic_error.
    GameObject* find(ObjectRef object) const;

private:
    std::map<int, GameObject*> objects_;
};

} // namespace sky
