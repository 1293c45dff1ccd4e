/*
 * Keeps non-owning pointers to a level's objects by map id, so link steps can turn a reference
 * into an object.
 */
#include "scenes/spawned_objects.hpp"

#include <stdexcept>
#include <string>

namespace sky {

void SpawnedObjects::add(int id, GameObject& object) {
    // emplace keeps the first object if an id comes twice.
    objects_.emplace(id, &object);
}

GameObject* SpawnedObjects::find(ObjectRef object) const {
    if (object.none()) {
        return nullptr;
    }
    const auto found = objects_.find(object.id);
    if (found == objects_.end()) {
        throw std::logic_error("the level spawned no object " + std::to_string(object.id));
    }
    return found->second;
}

} // namespace sky
