#pragma once

#include "platform/game_object.hpp"

#include <algorithm>
#include <vector>

namespace sky {

// The components of one kind, kept as they are attached, in the order of their objects'
// creation and then of their attaching: the order a walk of every object would find them in,
// without the walk. The drawing asks for its kinds every frame, in levels of thousands of objects.
template <class T> class ComponentIndex {
public:
    void add(Component& component) {
        T* found = dynamic_cast<T*>(&component);
        if (found == nullptr) {
            return;
        }
        // Mostly attached to the newest object, so it goes at the end.
        const GameObject::Id id = component.gameObject().id();
        const auto at =
            std::upper_bound(list_.begin(), list_.end(), id, [](GameObject::Id owner, const T* t) {
                return owner < t->gameObject().id();
            });
        list_.insert(at, found);
    }
    void dropRemoved() {
        std::erase_if(list_, [](const T* t) { return t->removed(); });
    }
    // As the walk finds them: not those of removed objects, nor of inactive ones unless asked.
    std::vector<T*> live(bool includeInactive) const {
        std::vector<T*> found;
        for (T* t : list_) {
            const GameObject& owner = t->gameObject();
            if (!owner.destroyed() && (includeInactive || owner.activeInHierarchy())) {
                found.push_back(t);
            }
        }
        return found;
    }

private:
    std::vector<T*> list_;
};

} // namespace sky
