/*
 * Keeps an object's own state and walks the transform tree to answer questions about it. A setter
 * given the value already held does nothing; otherwise it tells the World, which hears of a new
 * tag while the old one is still in place, but of a new layer after it is stored.
 */
#include "platform/game_object.hpp"

#include "platform/world.hpp"

namespace sky {

GameObject::GameObject(World& world, Id id, std::string name)
    : world_(world), id_(id), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag != tag_) {
        world_.tagChanged(*this, tag);
        tag_ = std::move(tag);
    }
}

void GameObject::setLayer(int layer) {
    if (layer != layer_) {
        layer_ = layer;
        world_.layerChanged(*this);
    }
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o;
         o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr) {
        if (!o->activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    // Taken before the flag changes, because the World is told the earlier state. Under an
    // inactive parent it is false whichever way the flag moves.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    world_.activeChanged(*this, wasActive);
}

Component& GameObject::attach(std::unique_ptr<Component> component, std::uint8_t moments) {
    // Taken before the move empties the pointer. The component stays where it is on the heap, so
    // the reference outlives any growth of the vector.
    Component& ref = *component;
    ref.owner_ = this;
    ref.moments_ = moments;
    components_.push_back(std::move(component));
    world_.componentAttached(ref);
    return ref;
}

GameObject& GameObject::createChild(std::string name) {
    GameObject& child = world_.createObject(std::move(name));
    child.transform().setParent(&transform_, false);
    return child;
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (const Transform* child : transform_.children()) {
        GameObject& o = child->gameObject();
        if (o.name() == name) {
            return &o;
        }
        if (GameObject* deeper = o.findChild(name)) {
            return deeper;
        }
    }
    return nullptr;
}

} // namespace sky
