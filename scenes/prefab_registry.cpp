/*
 * Keeps the known prefabs and turns the objects of a Tiled map into checked settings for them.
 * Declarations are checked once, when a prefab is added, and the later steps rely on that. For a
 * map object the prefab is looked up by class, its defaults are laid down, the object's properties
 * replace them, and each replacement is tested. References between objects need the whole map, so
 * only validation of a map checks them. A bad declaration throws std::invalid_argument, a bad map
 * a LevelError that says where the problem is.
 */
#include "scenes/prefab_registry.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>

namespace sky {
namespace {

// How the table and the messages write a value.
std::string valueText(const PropertyValue& value) {
    std::ostringstream text;
    if (const auto* flag = std::get_if<bool>(&value)) {
        text << (*flag ? "true" : "false");
    } else if (const auto* whole = std::get_if<int>(&value)) {
        text << *whole;
    } else if (const auto* number = std::get_if<float>(&value)) {
        text << *number;
        // A float without a fraction prints like an int, so 2 becomes "2.0" to show its type; 0.5
        // and 1e+20 already have a dot or an exponent.
        if (text.str().find_first_of(".e") == std::string::npos) {
            text << ".0";
        }
    } else if (const auto* object = std::get_if<ObjectRef>(&value)) {
        text << object->id;
    } else {
        text << '"' << std::get<std::string>(value) << '"';
    }
    return text.str();
}

// The number a setting holds; nothing for a bool or a string.
std::optional<double> numberOf(const PropertyValue& value) {
    if (const auto* whole = std::get_if<int>(&value)) {
        return *whole;
    }
    if (const auto* number = std::get_if<float>(&value)) {
        return *number;
    }
    return std::nullopt;
}

std::string rangeText(const SettingRange& range) {
    std::ostringstream text;
    text << range.low << " to " << range.high;
    return text.str();
}

// A table cell may not hold a bar or a line break.
std::string cell(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '|') {
            out += "\\|";
        } else {
            out += c == '\n' ? ' ' : c;
        }
    }
    return out;
}

std::string choicesText(const std::vector<std::string>& choices) {
    std::string text = "one of";
    for (const std::string& choice : choices) {
        // The first choice is told by its address, not its text, so the commas stay right even if
        // a text occurs twice. Choices a and b give "one of `a`, `b`".
        text += (&choice == &choices.front() ? " `" : ", `") + choice + "`";
    }
    return text;
}

// Always throws, and callers depend on it: after a refusal they go on to use iterators that would
// otherwise be at the end.
[[noreturn]] void refuseProperty(const TiledMap& map, const MapObject& object,
                                 std::string_view name, const std::string& problem) {
    throw LevelError(map.fileName, LevelError::objectLabel(object.id, object.name),
                     "property \"" + std::string(name) + "\"", problem);
}

// What an object refers to is another object the level spawns, of the prefab its setting asks
// for: `objects` are the map's objects by id, the PlayerStart not among them.
void checkReferences(const TiledMap& map, const MapObject& object, const Prefab& prefab,
                     const PrefabSettings& settings,
                     const std::map<int, const MapObject*>& objects) {
    for (const PrefabSetting& s : prefab.settings) {
        // The lookup is not tested, so `settings` must come from settingsFor for this same prefab,
        // which enters a value for every declared setting.
        const auto* target = std::get_if<ObjectRef>(&settings.values.find(s.name)->second);
        if (!target) {
            continue;
        }
        const std::string wanted = s.refersTo.empty() ? "an object" : "a " + s.refersTo;
        // Naming no object is fine unless the setting is required; either way there is no target
        // left to look up.
        if (target->none()) {
            if (s.required) {
                refuseProperty(map, object, s.name, "names no object, it must name " + wanted);
            }
            continue;
        }
        const std::string label = "object " + std::to_string(target->id);
        if (target->id == object.id) {
            refuseProperty(map, object, s.name, label + " is this object itself");
        }
        // Asked before the lookup, because the start is not in `objects` and would otherwise be
        // reported as absent from the map.
        if (target->id == map.startId) {
            refuseProperty(map, object, s.name,
                           label + " is the PlayerStart, which spawns nothing");
        }
        const auto found = objects.find(target->id);
        if (found == objects.end()) {
            refuseProperty(map, object, s.name, "no " + label + " in the map");
        }
        // Compares the class only. Whether the target's own class is a known prefab comes out when
        // validate reaches that object.
        if (!s.refersTo.empty() && found->second->type != s.refersTo) {
            refuseProperty(map, object, s.name,
                           LevelError::objectLabel(target->id, found->second->name) + " is a " +
                               found->second->type + ", it must name " + wanted);
        }
    }
}

} // namespace

// Refuses a declaration that contradicts itself. The prefab is stored only after all its settings
// have passed, so a refused one leaves the registry as it was.
void PrefabRegistry::add(Prefab prefab) {
    if (prefab.name == TiledMap::kPlayerStart || find(prefab.name)) {
        throw std::invalid_argument("prefab \"" + prefab.name + "\" is already known");
    }
    for (auto s = prefab.settings.begin(); s != prefab.settings.end(); ++s) {
        // Looks only at the settings before this one, so a setting is never compared with itself
        // and the second of two equal names is the one refused.
        if (std::any_of(prefab.settings.begin(), s,
                        [&](const PrefabSetting& earlier) { return earlier.name == s->name; })) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" has two settings \"" +
                                        s->name + "\"");
        }
        const std::optional<double> byDefault = numberOf(s->defaultValue);
        // settingsFor tests only the values a map gives, so a default outside its range would go
        // unnoticed there. Both ends belong to the range: for 1 to 5 a default of 5 passes and 0
        // is refused, as is a bool or a text.
        if (s->range.narrowed() &&
            (!byDefault || *byDefault < s->range.low || *byDefault > s->range.high)) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" setting \"" + s->name +
                                        "\": the range " + rangeText(s->range) +
                                        " is for a number, its default among them");
        }
        const auto* text = std::get_if<std::string>(&s->defaultValue);
        // Besides catching a wrong default, this makes sure that a setting with choices holds a
        // string, which settingsFor relies on when it reads the value.
        if (!s->choices.empty() &&
            (!text || std::find(s->choices.begin(), s->choices.end(), *text) == s->choices.end())) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" setting \"" + s->name +
                                        "\": choices are texts, its default among them");
        }
        if (const auto* object = std::get_if<ObjectRef>(&s->defaultValue);
            object && !object->none()) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" setting \"" + s->name +
                                        "\": an object setting names no object by default, ids "
                                        "belong to one map");
        }
        // checkReferences skips whatever is not an object setting, so on another type these two
        // would have no effect.
        if ((!s->refersTo.empty() || s->required) &&
            !std::holds_alternative<ObjectRef>(s->defaultValue)) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" setting \"" + s->name +
                                        "\": only an object setting names a class or is required");
        }
    }
    prefabs_.push_back(std::move(prefab));
}

// Matches the exact name and gives null when there is none. The pointer leads into the registry's
// own storage.
const Prefab* PrefabRegistry::find(std::string_view name) const {
    const auto found = std::find_if(prefabs_.begin(), prefabs_.end(),
                                    [&](const Prefab& p) { return p.name == name; });
    return found == prefabs_.end() ? nullptr : &*found;
}

const Prefab& PrefabRegistry::prefabFor(const TiledMap& map, const MapObject& object) const {
    const Prefab* prefab = find(object.type);
    // Turns a failed lookup into a LevelError, so callers always get a real prefab. An object
    // without a class gets its own message, as there is no name to quote.
    if (!prefab) {
        throw LevelError(map.fileName, LevelError::objectLabel(object.id, object.name), "class",
                         object.type.empty() ? "empty: an object names its prefab by its class"
                                             : "no prefab named \"" + object.type + "\"");
    }
    return *prefab;
}

// Stops at the first problem by throwing; returning means that every object has a known prefab,
// valid settings and valid references.
void PrefabRegistry::validate(const TiledMap& map) const {
    std::map<int, const MapObject*> objects;
    for (const MapObject& object : map.objects) {
        // All objects are indexed before any is checked, since a reference may point to one that
        // comes later in the map. The pointers lead into `map` and are used only during this call.
        objects.emplace(object.id, &object);
    }
    for (const MapObject& object : map.objects) {
        checkReferences(map, object, prefabFor(map, object), settingsFor(map, object), objects);
    }
}

// Starts from the defaults and lets the object's properties replace them, so the result has a
// value for every declared setting. References are checked for type only; whether the target
// exists is left to validate.
PrefabSettings PrefabRegistry::settingsFor(const TiledMap& map, const MapObject& object) const {
    const Prefab& prefab = prefabFor(map, object);
    PrefabSettings settings{{}, object.size, object.id, object.name};
    for (const PrefabSetting& s : prefab.settings) {
        settings.values.emplace(s.name, s.defaultValue);
    }
    const auto declared = [&prefab](const std::string& name) -> const PrefabSetting& {
        // Dereferenced without a test: it is called only for names already found in
        // `settings.values`, whose keys come from this same list.
        return *std::find_if(prefab.settings.begin(), prefab.settings.end(),
                             [&](const PrefabSetting& s) { return s.name == name; });
    };
    for (const auto& property : object.properties) {
        const std::string& name = property.first;
        const PropertyValue& value = property.second;
        const auto setting = settings.values.find(name);
        const auto fail = [&](const std::string& problem) {
            refuseProperty(map, object, name, problem);
        };
        // `fail` throws, so the code below never sees the end iterator.
        if (setting == settings.values.end()) {
            fail("prefab " + prefab.name + " has no such setting");
        }
        // A whole number is accepted for a float setting, so 3 becomes 3.0. The reverse is
        // refused: 3.0 for an int setting is a type error, like any other mismatch.
        const bool wholeForFloat =
            std::holds_alternative<float>(setting->second) && std::holds_alternative<int>(value);
        if (wholeForFloat) {
            setting->second = static_cast<float>(std::get<int>(value));
        } else if (setting->second.index() != value.index()) {
            fail("expected " + std::string(propertyTypeName(setting->second)) + ", got " +
                 std::string(propertyTypeName(value)));
        } else {
            setting->second = value;
        }
        const PrefabSetting& declaration = declared(name);
        const SettingRange range = declaration.range;
        // Tested after the conversion, so the message shows the value as the setting holds it:
        // with a range of 1 to 5, a 6 given to a float setting reads "expected 1 to 5, got 6.0".
        // Bools, texts and references have no number and pass.
        if (const std::optional<double> number = numberOf(setting->second);
            number && (*number < range.low || *number > range.high)) {
            fail("expected " + rangeText(range) + ", got " + valueText(setting->second));
        }
        const std::vector<std::string>& choices = declaration.choices;
        if (!choices.empty() &&
            std::find(choices.begin(), choices.end(), std::get<std::string>(setting->second)) ==
                choices.end()) {
            fail("expected " + choicesText(choices) + ", got " + valueText(setting->second));
        }
    }
    // Runs last, on the complete settings, so it can weigh one value against another, defaults
    // included. It runs for objects without properties too, and the setting it names is the one
    // blamed in the error.
    if (prefab.check) {
        if (const std::optional<SettingProblem> problem = prefab.check(settings)) {
            refuseProperty(map, object, problem->setting, problem->problem);
        }
    }
    return settings;
}

// Writes a row for each prefab, in the order they were added, followed by a row for each of its
// settings with the first cell left empty.
std::string PrefabRegistry::markdownReference() const {
    std::string table = "| Prefab | Setting | Type | Default | Meaning |\n"
                        "|--------|---------|------|---------|---------|\n";
    for (const Prefab& prefab : prefabs_) {
        table += "| `" + prefab.name + "` | | | | " + cell(prefab.meaning) + " |\n";
        for (const PrefabSetting& s : prefab.settings) {
            // A setting never has both: add allows a range only with a number as default and
            // choices only with a text.
            const std::string range = s.range.narrowed()   ? ", " + rangeText(s.range)
                                      : !s.choices.empty() ? ", " + choicesText(s.choices)
                                                           : "";
            const std::string target = s.refersTo.empty() ? "" : ", a " + s.refersTo;
            const std::string needed = s.required ? ", required" : "";
            table += "| | `" + s.name + "` | " + std::string(propertyTypeName(s.defaultValue)) +
                     range + target + needed + " | `" + cell(valueText(s.defaultValue)) + "` | " +
                     cell(s.meaning) + " |\n";
        }
    }
    return table;
}

} // namespace sky
