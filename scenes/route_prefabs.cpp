/*
 * Declares one prefab to the registry: its settings, a build step that copies their checked values
 * onto a new component, and a link step that fills in what depends on another object. Build must
 * come first, since link fetches the component build added. The numeric and bool defaults are read
 * from a default-constructed component, so both stay in step.
 */
#include "scenes/route_prefabs.hpp"

#include "level/route_hint.hpp"
#include "platform/game_object.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/spawned_objects.hpp"

#include <string>
#include <vector>

namespace sky {
namespace {

constexpr const char* kAction = "action";
constexpr const char* kSeconds = "seconds";
constexpr const char* kReach = "reach";
constexpr const char* kUntil = "until";
constexpr const char* kEveryVisit = "everyVisit";
// Both ends count, and the component's own default must lie inside: PrefabRegistry::add throws
// std::invalid_argument for a default outside its range.
constexpr SettingRange kSecondsRange{0.0, 30.0};
constexpr SettingRange kReachRange{0.0, 25.0};

// The default action is the front of this same list, so it is among the choices, as add demands.
std::vector<std::string> actionNames() {
    std::vector<std::string> names;
    for (const RouteActionName& a : routeActionNames()) {
        names.emplace_back(a.name);
    }
    return names;
}

} // namespace

void registerRoutePrefabs(PrefabRegistry& prefabs) {
    const RouteHint defaults;
    prefabs.add(
        {"RouteHint",
         "A cue for the demo player (`--autoplay`) alone, as it comes into the rectangle (1 x 2 "
         "tiles when placed as a point): no picture, no collider, nothing in play.",
         {{kAction,
           std::string(routeActionNames().front().name),
           "`jump`, `double` (again at the top), `wait` for `seconds`, run `left` or `right` out "
           "of the rectangle or to `until`, `strike`, `throw` a potion, `stop` while anything is "
           "within `reach`.",
           {},
           actionNames()},
          {kSeconds, defaults.seconds, "How long a `wait` stands still, seconds.", kSecondsRange},
          {kReach, defaults.reach,
           "A `stop` stands while an enemy or container is this near, tiles.", kReachRange},
          {.name = kUntil,
           .defaultValue = ObjectRef{},
           .meaning = "A run `left` or `right` ends at this object's x instead of at the edge."},
          {kEveryVisit, defaults.everyVisit, "Fire on every visit; false: only on the first one."}},
         [](GameObject& o, const PrefabSettings& s) {
             auto& hint = o.addComponent<RouteHint>();
             hint.action = routeActionNamed(s.get<std::string>(kAction));
             // A point has zero size and keeps the component's own; so does a rectangle with just
             // one side at zero.
             if (s.size.x > 0.0f && s.size.y > 0.0f) {
                 hint.size = s.size;
             }
             hint.seconds = s.get<float>(kSeconds);
             hint.reach = s.get<float>(kReach);
             hint.everyVisit = s.get<bool>(kEveryVisit);
         },
         [](GameObject& o, const PrefabSettings& s, const SpawnedObjects& spawned) {
             // No reference gives null and leaves targetX as it was. The x is read once, so a
             // target that moves later is not followed.
             if (const GameObject* target = spawned.find(s.get<ObjectRef>(kUntil))) {
                 o.getComponent<RouteHint>()->targetX = target->transform().position().x;
             }
         }});
}

} // namespace sky
