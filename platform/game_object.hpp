/*
 * Defines a scene object that owns its components and finds them by type: on itself, down through
 * its children or up through its parents. The lookups use dynamic_cast, so a base class or an
 * interface matches as well, and they pass over components marked removed that are still in the
 * vector.
 */
#pragma once

#include "platform/component.hpp"
#include "platform/transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sky {

// A named object of a scene: tag, physics layer, active flag, transform and components.
class GameObject {
public:
    using Id = std::uint64_t;

    GameObject(World& world, Id id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Id id() const { return id_; }
    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    bool destroyed() const { return destroyed_; }

    template <class T, class... Args> T& addComponent(Args&&... args);
    template <class T> T* getComponent() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;
    // May still hold components marked removed, which the typed lookups skip.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A child object, created under this one (its awake follows the same rules as any object).
    GameObject& createChild(std::string name);
    // The first descendant with this name, depth first.
    GameObject* findChild(std::string_view name) const;

private:
    friend class World;

    Component& attach(std::unique_ptr<Component> component, std::uint8_t moments);

    World& world_;
    Id id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool removalHandled_ = false;
    bool keepAcrossLoads_ = false;
    // Declared before components_, so it is destroyed after them and is still there while their
    // destructors run.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// The moments are worked out here because attach sees only a Component and no longer knows T.
template <class T, class... Args> T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T&>(
        attach(std::make_unique<T>(std::forward<Args>(args)...), overriddenMoments<T>()));
}

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (c->removed_) {
            continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

// Tests the object first, then each child's whole subtree in turn. Without includeInactive an
// inactive object ends its branch: for A > B > C with B switched off, C is not reached even if its
// own flag is on.
template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) {
        return nullptr;
    }
    if (T* own = getComponent<T>()) {
        return own;
    }
    for (const Transform* child : transform_.children()) {
        if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

// Collects every match on an object, not just the first, with a parent's components ahead of those
// of its children.
template <class T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) {
        return found;
    }
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) {
            found.push_back(t);
        }
    }
    for (const Transform* child : transform_.children()) {
        auto more = child->gameObject().getComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

// Starts at this object, so its own component wins over a parent's. Active flags play no part.
template <class T> T* GameObject::getComponentInParent() const {
    for (const GameObject* o = this; o;
         o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr) {
        if (T* t = o->getComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

// Placed here because it needs the complete GameObject. attach fills in owner_ after the component
// is constructed, so a component's constructor cannot use this lookup.
template <class T> T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

} // namespace sky
