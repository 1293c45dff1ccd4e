/*
 * Owns a scene's objects and drives them frame by frame, taking their components through awake,
 * enable, start, update, disable and destroy. Objects live in objects_, while the tag, id, update
 * and start lists hold plain pointers, so removal has two stages: destroy sets a flag that
 * look-ups and update loops respect, and flushRemovals later runs the hooks, clears the pointers
 * and frees the memory. Components added inside a build scope wait for its end to awake, then for
 * runStarts to start. A requested scene loads at the end of a frame, when no loop is walking the
 * objects.
 */
#include "platform/world.hpp"

#include "platform/ads_provider.hpp"
#include "platform/app_away.hpp"
#include "platform/audio_device.hpp"
#include "platform/canvas.hpp"
#include "platform/game_services.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace sky {
namespace {

// More catch-up steps than this in one frame would only make a slow machine slower.
constexpr int kMaxFixedStepsPerFrame = 8;
// Repeated adding and subtracting leaves rounding errors; without this slack a step or a removal
// due now could slip to the next frame.
constexpr double kStepEpsilon = 1e-9;

} // namespace

World::World(WorldServices services, std::uint64_t seed)
    : services_(services), random_(seed), events_(time_), physics_(*this), ui_(*this) {}

World::~World() {
    routines_.stopAll();
    // Objects go first: components may still look at the physics scene while they are torn down.
    objects_.clear();
}

SpriteLibrary& World::sprites() const {
    if (!services_.sprites) {
        throw std::logic_error("this world has no sprite library");
    }
    return *services_.sprites;
}

Preferences& World::prefs() const {
    if (!services_.prefs) {
        throw std::logic_error("this world has no preferences store");
    }
    return *services_.prefs;
}

// Ids only grow and new objects go to the back, which keeps objects_ and the tag lists in creation
// order. The object sits behind a unique_ptr, so its address holds when the vector grows.
GameObject& World::createObject(std::string name) {
    auto object = std::make_unique<GameObject>(*this, nextId_++, std::move(name));
    GameObject& ref = *object;
    byId_[ref.id()] = &ref;
    byTag_[ref.tag()].push_back(&ref);
    objects_.push_back(std::move(object));
    return ref;
}

GameObject& World::instantiate(const Template& source, Vec2 position, float rotationDegrees) {
    BuildScope build(*this);
    GameObject& copy = createObject(source.name + "(Clone)");
    try {
        if (source.build) {
            source.build(copy);
        }
    } catch (...) {
        // A half-built copy is never created: nothing of it wakes, and it goes at the next safe
        // point.
        destroy(copy);
        throw;
    }
    // Set before the build scope closes, so awake already sees the final place; this also replaces
    // a position the template gave its root.
    copy.transform().setPosition(position);
    copy.transform().setEulerAngles({0.0f, 0.0f, rotationDegrees});
    return copy;
}

void World::endBuild() {
    // Scopes nest: a template spawned by a scene builder brings the count from 2 to 1, and its
    // components wait for the scene's own end.
    if (--building_ > 0) {
        return;
    }
    // Taken out first, because an awake may open its own build scope and refill pendingAwake_.
    // Components of inactive objects are passed over here and awake in setActiveTree once their
    // object becomes active.
    std::vector<Component*> waiting;
    waiting.swap(pendingAwake_);
    for (Component* c : waiting) {
        if (!c->removed_ && !c->owner_->destroyed_ && c->owner_->activeInHierarchy()) {
            awaken(*c);
        }
    }
}

void World::componentAttached(Component& c) {
    spriteRenderers_.add(c);
    particleSystems_.add(c);
    canvases_.add(c);
    if (c.moments_ & Component::kUpdate) {
        updaters_.push_back(&c);
    }
    if (c.moments_ & Component::kLateUpdate) {
        lateUpdaters_.push_back(&c);
    }
    if (c.moments_ & Component::kFixedUpdate) {
        fixedUpdaters_.push_back(&c);
    }
    if (building_ > 0) {
        pendingAwake_.push_back(&c);
    } else if (c.owner_->activeInHierarchy()) {
        awaken(c);
    }
}

void World::awaken(Component& c) {
    if (c.awoken_ || c.removed_) {
        return;
    }
    // Set before the hook, so a change made inside awake cannot run it twice. awake may also
    // switch the component off, remove it or deactivate its object, hence the second check.
    c.awoken_ = true;
    c.awake();
    if (c.enabled_ && !c.removed_ && c.owner_->activeInHierarchy()) {
        goLive(c);
    }
}

void World::goLive(Component& c) {
    if (c.live_) {
        return;
    }
    c.live_ = true;
    c.onEnable();
    // Enabled, disabled and enabled again before its start, a component is queued twice; runStarts
    // drops the second entry by its started_ flag.
    if (!c.started_) {
        pendingStart_.push_back(&c);
    }
}

void World::leaveLive(Component& c) {
    if (!c.live_) {
        return;
    }
    c.live_ = false;
    c.onDisable();
}

void World::enabledChanged(Component& c) {
    if (!c.awoken_ || c.removed_) {
        return;
    }
    if (c.enabled_ && c.owner_->activeInHierarchy()) {
        goLive(c);
    } else {
        leaveLive(c);
    }
}

void World::activeChanged(GameObject& object, bool wasActive) {
    const bool now = object.activeInHierarchy();
    if (now != wasActive) {
        setActiveTree(object, now);
    }
}

void World::setActiveTree(GameObject& object, bool nowActive) {
    if (!nowActive) {
        routines_.stopOwner(object.id());
    }
    for (const auto& c : object.components_) {
        if (nowActive) {
            if (!c->awoken_) {
                if (building_ == 0) {
                    awaken(*c);
                }
            } else if (c->enabled_ && !c->removed_) {
                goLive(*c);
            }
        } else {
            leaveLive(*c);
        }
    }
    for (Transform* child : object.transform().children()) {
        if (child->gameObject().activeSelf()) {
            setActiveTree(child->gameObject(), nowActive);
        }
    }
}

void World::destroy(GameObject& object, float delaySeconds) {
    if (object.destroyed_) {
        return;
    }
    if (delaySeconds > 0.0f) {
        delayedRemovals_.push_back({object.id(), delaySeconds});
        return;
    }
    // From here look-ups and updates pass the object over, though its memory and hooks wait for
    // flushRemovals. Marking it before its children also makes a repeated call return at once.
    object.destroyed_ = true;
    for (Transform* child : object.transform().children()) {
        destroy(child->gameObject());
    }
    removalsPending_ = true;
}

void World::destroy(Component& component) {
    component.removed_ = true;
    removalsPending_ = true;
}

void World::keepAcrossLoads(GameObject& object) {
    // Only whole trees survive a load, so the object becomes a root.
    object.transform().setParent(nullptr);
    object.keepAcrossLoads_ = true;
}

GameObject* World::findWithTag(std::string_view tag) const {
    if (const auto it = byTag_.find(tag); it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (!o->destroyed_ && o->activeInHierarchy()) {
                return o;
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    if (const auto it = byTag_.find(tag); it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (!o->destroyed_ && o->activeInHierarchy()) {
                found.push_back(o);
            }
        }
    }
    return found;
}

// Must run while object.tag_ still holds the old tag, which picks the list to leave.
void World::tagChanged(GameObject& object, const std::string& newTag) {
    // A tag is mostly set on an object just made, the last of its old tag's list.
    std::vector<GameObject*>& old = byTag_[object.tag_];
    if (const auto it = std::find(old.rbegin(), old.rend(), &object); it != old.rend()) {
        old.erase(std::next(it).base());
    }
    std::vector<GameObject*>& list = byTag_[newTag];
    // Inserting by id keeps creation order: id 5 joining a list of 3 and 8 lands between them, so
    // findWithTag still returns the oldest active object.
    const auto at = std::lower_bound(
        list.begin(), list.end(), &object,
        [](const GameObject* a, const GameObject* b) { return a->id() < b->id(); });
    list.insert(at, &object);
}

GameObject* World::find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name_ == name && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* World::object(GameObject::Id id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() || it->second->destroyed_ ? nullptr : it->second;
}

void World::registerScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool World::hasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

void World::loadScene(const std::string& name) {
    loadSceneAsync(name);
}

std::shared_ptr<const SceneLoad> World::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        std::cerr << "skyvale: no scene named \"" << name << "\"\n";
        auto failed = std::make_shared<SceneLoad>();
        // Marked done so that a caller polling isDone does not wait for ever; the current scene
        // stays.
        failed->done_ = true;
        return failed;
    }
    // The latest request wins, as a second button press before the load would.
    pendingScene_ = PendingScene{name, std::make_shared<SceneLoad>()};
    return pendingScene_->load;
}

void World::applyPendingSceneLoad() {
    if (pendingScene_) {
        PendingScene scene = std::move(*pendingScene_);
        // Emptied before the load, so a scene its builder asks for is kept as a new request for
        // the next call.
        pendingScene_.reset();
        loadSceneNow(scene);
    }
}

void World::loadSceneNow(const PendingScene& scene) {
    for (const auto& o : objects_) {
        if (!o->transform().parent() && !o->keepAcrossLoads_) {
            destroy(*o);
        }
    }
    // The old scene's onDisable and onDestroy hooks finish and its objects leave the look-ups
    // before the builder makes new ones.
    flushRemovals();
    ui_.sceneUnloaded();
    sceneName_ = scene.name;
    sceneLoadedFields_ = nlohmann::json::object();
    beginBuild();
    scenes_.at(scene.name)(*this);
    endBuild();
    scene.load->done_ = true;
    nlohmann::json fields = {{"scene", scene.name}};
    // Added fields win over the default: one named "scene" would replace the name. Fields added
    // from an awake count too, because endBuild has run by now.
    fields.update(sceneLoadedFields_);
    events_.emit("scene_loaded", std::move(fields));
}

void World::runStarts() {
    // A start may spawn components, which land in pendingStart_ again; looping starts them in this
    // same call.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (c->removed_ || !c->live_ || c->started_) {
                continue;
            }
            c->started_ = true;
            c->start();
        }
    }
}

template <class Fn> void World::eachLive(std::vector<Component*>& list, Fn call) {
    // An index, not an iterator, because a call may append to the list. Newcomers are reached in
    // the same pass but skipped until runStarts has started them.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->live_ && c->started_ && !c->removed_ && !c->owner_->destroyed_) {
            call(*c);
        }
    }
}

void World::fixedStep() {
    eachLive(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
    physics_.step(GameTime::kFixedDeltaTime);
    // Flushed after each step, so the next step of this frame meets nothing already destroyed.
    flushRemovals();
}

bool World::screenHeld() const {
    return (services_.ads && services_.ads->holdsScreen()) ||
           (services_.games && services_.games->holdsScreen());
}

void World::steerInput() {
    for (InputDriver* driver : inputDrivers_) {
        driver->steer(input_);
    }
}

void World::frame(float unscaledSeconds) {
    const bool held = screenHeld();
    if (services_.audio) {
        services_.audio->setPaused(held || appAway());
    }
    if (held) {
        holdFrame(unscaledSeconds);
        return;
    }
    time_.advance(unscaledSeconds);
    steerInput();
    runStarts();

    fixedAccumulator_ += time_.deltaTime;
    // From an empty accumulator, a frame worth 2.5 steps runs two and carries the half over. One
    // worth 12 runs eight, then the backlog is dropped.
    for (int steps = 0; fixedAccumulator_ + kStepEpsilon >= GameTime::kFixedDeltaTime; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= GameTime::kFixedDeltaTime;
        fixedStep();
    }

    eachLive(updaters_, [](Component& c) { c.update(); });
    routines_.step(time_);
    eachLive(lateUpdaters_, [](Component& c) { c.lateUpdate(); });

    // Ticks before the flush so that objects whose time is up go in this frame. The scene load
    // comes last because it frees objects the steps above may still be using.
    tickDelayedRemovals();
    flushRemovals();
    applyPendingSceneLoad();
}

// Nothing of the game runs: no starts, steps, updates, routines or delayed removals, and a
// requested scene load waits. The demo player's hands still move, and the advert's own overlay
// may remove its parts.
void World::holdFrame(float unscaledSeconds) {
    time_.hold(unscaledSeconds);
    steerInput();
    flushRemovals();
}

void World::tickDelayedRemovals() {
    if (delayedRemovals_.empty()) {
        return;
    }
    std::vector<GameObject::Id> due;
    // The predicate also counts down, which works because it runs once per entry. A delay of 0.5
    // with frames of 0.25 comes due at the second tick.
    std::erase_if(delayedRemovals_, [&](DelayedRemoval& r) {
        r.remaining -= time_.deltaTime;
        if (r.remaining <= kStepEpsilon) {
            due.push_back(r.id);
            return true;
        }
        return false;
    });
    for (GameObject::Id id : due) {
        if (GameObject* o = object(id)) {
            destroy(*o);
        }
    }
}

void World::flushRemovals() {
    // Runs every step and frame: with nothing destroyed there is nothing to filter.
    if (!removalsPending_) {
        return;
    }
    // Hooks first, while every object is still whole; they may ask for more removals.
    while (removalsPending_) {
        removalsPending_ = false;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            if (o.destroyed_) {
                if (!o.removalHandled_) {
                    o.removalHandled_ = true;
                    removeNow(o);
                }
                continue;
            }
            for (std::size_t k = 0; k < o.components_.size(); ++k) {
                if (o.components_[k]->removed_) {
                    detachComponent(*o.components_[k]);
                }
            }
        }
    }
    // removeNow marks every component of a destroyed object as removed too, so this one test
    // covers both kinds. The pointer lists are cleaned before the components are freed below, as
    // the test reads them.
    auto dead = [](Component* c) { return c->removed_; };
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(pendingAwake_, dead);
    spriteRenderers_.dropRemoved();
    particleSystems_.dropRemoved();
    canvases_.dropRemoved();
    for (const auto& o : objects_) {
        std::erase_if(o->components_, [](const auto& c) { return c->removed_; });
    }
    for (auto& [tag, list] : byTag_) {
        std::erase_if(list, [](const GameObject* o) { return o->destroyed_; });
    }
    std::erase_if(objects_, [this](const auto& o) {
        if (o->destroyed_) {
            byId_.erase(o->id());
        }
        return o->destroyed_;
    });
    std::erase_if(delayedRemovals_,
                  [this](const DelayedRemoval& r) { return !byId_.contains(r.id); });
}

void World::detachComponent(Component& c) {
    if (c.detached_) {
        return;
    }
    c.removed_ = true;
    c.detached_ = true;
    // onDisable comes before onDestroy, and a component that was not awoken gets neither.
    leaveLive(c);
    if (c.awoken_) {
        c.onDestroy();
    }
}

void World::removeNow(GameObject& object) {
    // Unlinked only when the parent survives; a child going with its parent keeps the link, so
    // hooks can still see the tree whole.
    if (object.transform().parent() == nullptr ||
        !object.transform().parent()->gameObject().destroyed_) {
        object.transform().setParent(nullptr, false);
    }
    routines_.stopOwner(object.id());
    for (std::size_t k = 0; k < object.components_.size(); ++k) {
        detachComponent(*object.components_[k]);
    }
}

void World::transformMoved(GameObject& object) {
    physics_.objectMoved(object);
}

void World::layerChanged(GameObject& object) {
    physics_.layerChanged(object);
}

} // namespace sky
