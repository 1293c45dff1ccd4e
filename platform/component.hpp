#pragma once

#include "platform/routine.hpp"

#include <cstdint>

namespace sky {

class Collider2D;
class GameObject;
class Transform;
class World;
struct Collision2D;
struct DebugShapes;

// A piece of behaviour on a scene object. The engine calls the moments below; a component
// overrides the ones it needs (the world only calls per-frame moments that are overridden).
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Asked to be removed; it goes at the frame's next safe point.
    bool removed() const { return removed_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Whether its class has an onTriggerStay of its own: a stay comes every step for every
    // overlapping pair, and most components ignore it.
    bool hearsTriggerStay() const { return (moments_ & kTriggerStay) != 0; }

    template <class T> T* getComponent() const;

    // Starts a delay routine owned by this component's object.
    void startRoutine(Routine routine);

    // Moments. Created comes before any start in the scene; start before the first frame.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider2D&) {}
    virtual void onTriggerStay(Collider2D&) {}
    virtual void onTriggerExit(Collider2D&) {}
    virtual void onCollisionEnter(const Collision2D&) {}
    // The wire shapes of the `--debug-draw` overlay, asked only while it is on.
    virtual void debugShapes(DebugShapes&) const {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;

    enum Moment : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kTriggerStay = 8 };

    GameObject* owner_ = nullptr;
    std::uint8_t moments_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false; // between onEnable and onDisable
    bool removed_ = false;
    bool detached_ = false;
};

// Which per-frame and per-step moments T overrides: a member pointer to an inherited moment has
// the base's type.
template <class T> constexpr std::uint8_t overriddenMoments() {
    std::uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) {
        m |= 1;
    }
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) {
        m |= 2;
    }
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) {
        m |= 4;
    }
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider2D&)>) {
        m |= 8;
    }
    return m;
}

} // namespace sky
