#pragma once

#include "platform/component_index.hpp"
#include "platform/event_log.hpp"
#include "platform/game_object.hpp"
#include "platform/game_time.hpp"
#include "platform/input.hpp"
#include "platform/physics_scene.hpp"
#include "platform/random.hpp"
#include "platform/routine.hpp"
#include "platform/template.hpp"
#include "platform/ui_system.hpp"
#include "platform/view_scaler.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace sky {

class AdsProvider;
class AudioDevice;
class Canvas;
class GameServices;
class ParticleSystem;
class Preferences;
class SpriteLibrary;
class SpriteRenderer;
class World;

using SceneBuilder = std::function<void(World&)>;

// Services a world may run without (tests leave them out).
struct WorldServices {
    Preferences* prefs = nullptr;
    AudioDevice* audio = nullptr;
    AdsProvider* ads = nullptr;
    SpriteLibrary* sprites = nullptr;
    GameServices* games = nullptr;
};

// Something that plays the game's input itself (a demo player), asked once at the start of every
// frame, after the devices and before anything reads the input.
class InputDriver {
public:
    virtual void steer(Input& input) = 0;

protected:
    ~InputDriver() = default;
};

// A background scene load: done once the new scene has taken its place.
class SceneLoad {
public:
    bool isDone() const { return done_; }

private:
    friend class World;
    bool done_ = false;
};

// The scene context: every object of the running scene, the frame loop and the services the
// components reach through their object (time, randomness, physics, input, store, sound).
class World {
public:
    static constexpr int kDefaultWindowWidth = 1280;
    static constexpr int kDefaultWindowHeight = 720;

    explicit World(WorldServices services = {}, std::uint64_t seed = 0);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // While one is alive, components added are created (awake) together when it ends, after
    // their settings are made; without one, a component is created as it is added. Scene loads
    // and spawns open one themselves.
    class BuildScope {
    public:
        explicit BuildScope(World& world) : world_(world) { world_.beginBuild(); }
        ~BuildScope() { world_.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // Objects.
    GameObject& createObject(std::string name);
    GameObject& instantiate(const Template& source, Vec2 position, float rotationDegrees = 0.0f);
    // Removal takes effect at the next safe point of the frame; with a delay, after that many
    // seconds of scaled game time.
    void destroy(GameObject& object, float delaySeconds = 0.0f);
    void destroy(Component& component);
    void keepAcrossLoads(GameObject& object);
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // The T of the first active object with this tag that has one: a tagged object without a T
    // does not hide a later one that has it.
    template <class T> T* findComponentWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    GameObject* object(GameObject::Id id) const;
    std::size_t objectCount() const { return objects_.size(); }

    // Scenes, by name. A load takes effect after the current frame's work.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    void loadScene(const std::string& name);
    std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& name);
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    const std::string& sceneName() const { return sceneName_; }
    // A scene's builder may add fields to the "scene_loaded" event of its load.
    void addSceneLoadedField(const std::string& key, nlohmann::json value) {
        sceneLoadedFields_[key] = std::move(value);
    }
    // Runs a pending load now (the first scene of a run, and tests).
    void applyPendingSceneLoad();

    // One frame, drawing excepted: starts, fixed steps, updates, routines, after-frame steps,
    // removals, then a requested scene load. While the screen is held, only the clock's real time
    // and frame count, the input drivers and the removals of the frame's safe point go on.
    void frame(float unscaledSeconds);
    // Starts what is waiting for its first frame now: the UI does this before a press reaches
    // anything, so no handler meets a component that has not started.
    void startPending() { runStarts(); }
    // A full-screen advert or the achievements screen has the screen: game time stands still, the
    // scene's buttons take no input and its sound is paused, until it closes.
    bool screenHeld() const;

    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    void addInputDriver(InputDriver& driver) { inputDrivers_.push_back(&driver); }
    void removeInputDriver(InputDriver& driver) { std::erase(inputDrivers_, &driver); }
    PhysicsScene& physics() { return physics_; }
    UiSystem& ui() { return ui_; }
    // The window the scene is shown in; headless runs keep the default size.
    const ViewScaler& viewport() const { return viewport_; }
    void setWindowSize(int width, int height) {
        viewport_ = ViewScaler(width, height, viewport_.touchScreen());
    }
    // A touch screen keeps its buttons within ViewScaler::safeInsets.
    void setTouchScreen(bool touch) {
        const Vec2 size = viewport_.windowSize();
        viewport_ = ViewScaler(static_cast<int>(size.x), static_cast<int>(size.y), touch);
    }
    EventLog& events() { return events_; }
    const EventLog& events() const { return events_; }
    RoutineScheduler& routines() { return routines_; }
    const RoutineScheduler& routines() const { return routines_; }
    Preferences& prefs() const;
    AudioDevice* audio() const { return services_.audio; }
    AdsProvider* ads() const { return services_.ads; }
    GameServices* games() const { return services_.games; }
    SpriteLibrary& sprites() const;
    bool hasPrefs() const { return services_.prefs != nullptr; }

    // Every live component of type T in the scene, in creation order. The kinds drawn every
    // frame come from an index instead of a walk of every object.
    template <class T> std::vector<T*> componentsOf(bool includeInactive = false) const;

    // Hooks for objects and transforms.
    void transformMoved(GameObject& object);
    void tagChanged(GameObject& object, const std::string& newTag);
    void componentAttached(Component& component);
    void activeChanged(GameObject& object, bool wasActive);
    void enabledChanged(Component& component);
    void layerChanged(GameObject& object);

private:
    struct DelayedRemoval {
        GameObject::Id id;
        double remaining;
    };
    struct PendingScene {
        std::string name;
        std::shared_ptr<SceneLoad> load;
    };

    void beginBuild() { ++building_; }
    void endBuild();
    void awaken(Component& component);
    void goLive(Component& component);
    void leaveLive(Component& component);
    void runStarts();
    void steerInput();
    void holdFrame(float unscaledSeconds);
    void fixedStep();
    template <class Fn> void eachLive(std::vector<Component*>& list, Fn call);
    void flushRemovals();
    void tickDelayedRemovals();
    void removeNow(GameObject& object);
    void detachComponent(Component& component);
    void setActiveTree(GameObject& object, bool nowActive);
    void loadSceneNow(const PendingScene& scene);

    WorldServices services_;
    GameTime time_;
    Random random_;
    Input input_;
    EventLog events_;
    RoutineScheduler routines_;
    PhysicsScene physics_;
    UiSystem ui_;
    ViewScaler viewport_{kDefaultWindowWidth, kDefaultWindowHeight};

    GameObject::Id nextId_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<GameObject::Id, GameObject*> byId_;
    // Each tag's objects in creation order, so a look-up by tag visits those alone: games look
    // their player and managers up every frame in levels of thousands of objects.
    std::map<std::string, std::vector<GameObject*>, std::less<>> byTag_;
    ComponentIndex<SpriteRenderer> spriteRenderers_;
    ComponentIndex<ParticleSystem> particleSystems_;
    ComponentIndex<Canvas> canvases_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    std::vector<DelayedRemoval> delayedRemovals_;
    std::vector<InputDriver*> inputDrivers_;
    bool removalsPending_ = false;
    int building_ = 0;
    double fixedAccumulator_ = 0.0;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::optional<PendingScene> pendingScene_;
    std::string sceneName_;
    nlohmann::json sceneLoadedFields_ = nlohmann::json::object();
};

template <class T> T* World::findComponentWithTag(std::string_view tag) const {
    for (GameObject* o : findAllWithTag(tag)) {
        if (T* found = o->getComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> World::componentsOf(bool includeInactive) const {
    if constexpr (std::is_same_v<T, SpriteRenderer>) {
        return spriteRenderers_.live(includeInactive);
    } else if constexpr (std::is_same_v<T, ParticleSystem>) {
        return particleSystems_.live(includeInactive);
    } else if constexpr (std::is_same_v<T, Canvas>) {
        return canvases_.live(includeInactive);
    } else {
        std::vector<T*> found;
        for (const auto& o : objects_) {
            if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) {
                continue;
            }
            for (const auto& c : o->components()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }
}

} // namespace sky
