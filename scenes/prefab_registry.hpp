#pragma once

#include "scenes/tiled_map.hpp"

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class GameObject;
class SpawnedObjects;

// What a prefab's build sees of the object placing it: every setting, the map's own or the
// default, always of the declared type, and the object's rectangle (zero for a point).
struct PrefabSettings {
    Properties values;
    Vec2 size;
    int objectId = 0;       // the object's id in its map
    std::string objectName; // the object's name in the map, empty when it has none

    // Asking for a setting the prefab does not declare, or as another type, is a mistake in the
    // build function: std::logic_error.
    template <class T> const T& get(std::string_view name) const {
        const auto found = values.find(name);
        if (found == values.end() || !std::holds_alternative<T>(found->second)) {
            throw std::logic_error("prefab setting \"" + std::string(name) +
                                   "\" is not declared with that type");
        }
        return std::get<T>(found->second);
    }
};

using PrefabBuild = std::function<void(GameObject&, const PrefabSettings&)>;
// Runs once every object of the level is built and before any of them wakes, so a prefab can take
// the objects its settings name (an `ObjectRef` setting) from `spawned`.
using PrefabLink =
    std::function<void(GameObject&, const PrefabSettings&, const SpawnedObjects& spawned)>;

// The numbers an int or a float setting may take, both ends included.
struct SettingRange {
    double low = std::numeric_limits<double>::lowest();
    double high = std::numeric_limits<double>::max();

    bool narrowed() const { return *this != SettingRange{}; }
    bool operator==(const SettingRange&) const = default;
};

struct PrefabSetting {
    std::string name;
    PropertyValue defaultValue; // its alternative is the setting's type (an ObjectRef names none)
    std::string meaning;
    SettingRange range = {};               // every number of the type unless the prefab narrows it
    std::vector<std::string> choices = {}; // when listed, the only texts a string setting may take
    // Only for an ObjectRef setting: the prefab the named object must be (any when empty), and
    // whether the object must name one at all.
    std::string refersTo = {};
    bool required = false;
};

// A rule between settings of one object that their types and ranges cannot say.
struct SettingProblem {
    std::string setting; // the one a designer changes to mend it
    std::string problem;
};
using PrefabCheck = std::function<std::optional<SettingProblem>(const PrefabSettings&)>;

struct Prefab {
    std::string name; // the class objects give in Tiled
    std::string meaning;
    std::vector<PrefabSetting> settings;
    PrefabBuild build;
    PrefabLink link = {};   // only for a prefab that refers to other objects
    PrefabCheck check = {}; // only for a prefab with a rule between its settings
};

// The prefabs a level's objects may name, with the settings each takes.
class PrefabRegistry {
public:
    // std::invalid_argument for a name already taken (or PlayerStart's), a setting named twice, a
    // range on a setting that is no number or leaves out its default, choices for a setting that
    // is no string or leave out its default, an ObjectRef setting whose default names an object
    // (ids belong to one map), or a class or requirement for the named object on a setting that
    // names none.
    void add(Prefab prefab);
    const Prefab* find(std::string_view name) const;
    const std::vector<Prefab>& prefabs() const { return prefabs_; }

    // LevelError for the first object naming an unknown prefab or setting, giving a setting of
    // another type (a whole number does for a float), out of its range or not among its choices,
    // breaking its prefab's check, or referring to an object the map does not have, to the
    // PlayerStart or to itself, to an object of another prefab than its setting asks for, or to
    // none where its setting requires one.
    void validate(const TiledMap& map) const;
    // The object's settings over the prefab's defaults; throws as validate does.
    PrefabSettings settingsFor(const TiledMap& map, const MapObject& object) const;

    // The table of prefabs and settings that docs/levels.md shows.
    std::string markdownReference() const;

private:
    const Prefab& prefabFor(const TiledMap& map, const MapObject& object) const;

    std::vector<Prefab> prefabs_;
};

} // namespace sky
