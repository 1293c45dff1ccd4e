// The level reader and the check behind --check-levels, given any bytes as a level file and as
// the level list: each reads the file or refuses it with a LevelError, and nothing else.
#include "scenes/level_list.hpp"
#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace {

using namespace sky;

// A prefab with a setting of each type, so the check compares every kind of value.
const PrefabRegistry& prefabs() {
    static const PrefabRegistry registry = [] {
        PrefabRegistry r;
        r.add({"Coin",
               "",
               {{"worth", 1, ""},
                {"speed", 2.5f, ""},
                {"shiny", false, ""},
                {"label", std::string("gold"), ""},
                {"target", ObjectRef{}, ""}},
               {}});
        r.add({"Marker", "", {}, {}});
        return r;
    }();
    return registry;
}

bool within(float value, float most) {
    return std::isfinite(value) && std::abs(value) <= most;
}

// What the reader promises the physics: every place and size lies within the biggest map.
void checkPlaces(const TiledMap& map) {
    const auto side = static_cast<float>(MapLimits::kSide);
    if (!within(map.start.x, side) || !within(map.start.y, side)) {
        __builtin_trap();
    }
    for (const MapObject& object : map.objects) {
        if (!within(object.position.x, side) || !within(object.position.y, side) ||
            !within(object.size.x, side) || !within(object.size.y, side) || object.size.x < 0 ||
            object.size.y < 0) {
            __builtin_trap();
        }
    }
}

// What validate promises the link steps: every object named is another object of the map, the
// only one with its id.
void checkReferences(const TiledMap& map) {
    for (const MapObject& object : map.objects) {
        for (const auto& property : object.properties) {
            const auto* named = std::get_if<ObjectRef>(&property.second);
            if (!named || named->none()) {
                continue;
            }
            const auto holders =
                std::count_if(map.objects.begin(), map.objects.end(),
                              [&](const MapObject& other) { return other.id == named->id; });
            if (holders != 1 || named->id == object.id) {
                __builtin_trap();
            }
        }
    }
}

} // namespace

// As --check-levels reads and validates each level.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        LevelList::parse(text, LevelList::kFileName);
    } catch (const LevelError&) {
    }
    try {
        const TiledMap map = parseTiledMap(text, "fuzz.tmj");
        checkPlaces(map);
        prefabs().validate(map);
        checkReferences(map);
    } catch (const LevelError&) {
    }
    return 0;
}
