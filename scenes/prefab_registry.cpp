#include "scenes/prefab_registry.hpp"

#include <algorithm>
#include <sstream>

namespace sky {
namespace {

std::string defaultText(const PropertyValue& value) {
    std::ostringstream text;
    if (const auto* flag = std::get_if<bool>(&value)) {
        text << (*flag ? "true" : "false");
    } else if (const auto* whole = std::get_if<int>(&value)) {
        text << *whole;
    } else if (const auto* number = std::get_if<float>(&value)) {
        text << *number;
        if (text.str().find_first_of(".e") == std::string::npos) {
            text << ".0";
        }
    } else {
        text << '"' << std::get<std::string>(value) << '"';
    }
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

} // namespace

void PrefabRegistry::add(Prefab prefab) {
    if (prefab.name == TiledMap::kPlayerStart || find(prefab.name)) {
        throw std::invalid_argument("prefab \"" + prefab.name + "\" is already known");
    }
    for (auto s = prefab.settings.begin(); s != prefab.settings.end(); ++s) {
        if (std::any_of(prefab.settings.begin(), s,
                        [&](const PrefabSetting& earlier) { return earlier.name == s->name; })) {
            throw std::invalid_argument("prefab \"" + prefab.name + "\" has two settings \"" +
                                        s->name + "\"");
        }
    }
    prefabs_.push_back(std::move(prefab));
}

const Prefab* PrefabRegistry::find(std::string_view name) const {
    const auto found = std::find_if(prefabs_.begin(), prefabs_.end(),
                                    [&](const Prefab& p) { return p.name == name; });
    return found == prefabs_.end() ? nullptr : &*found;
}

const Prefab& PrefabRegistry::prefabFor(const TiledMap& map, const MapObject& object) const {
    const Prefab* prefab = find(object.type);
    if (!prefab) {
        throw LevelError(map.fileName, LevelError::objectLabel(object.id, object.name), "class",
                         object.type.empty() ? "empty: an object names its prefab by its class"
                                             : "no prefab named \"" + object.type + "\"");
    }
    return *prefab;
}

void PrefabRegistry::validate(const TiledMap& map) const {
    for (const MapObject& object : map.objects) {
        settingsFor(map, object);
    }
}

PrefabSettings PrefabRegistry::settingsFor(const TiledMap& map, const MapObject& object) const {
    const Prefab& prefab = prefabFor(map, object);
    PrefabSettings settings{{}, object.size};
    for (const PrefabSetting& s : prefab.settings) {
        settings.values.emplace(s.name, s.defaultValue);
    }
    for (const auto& property : object.properties) {
        const std::string& name = property.first;
        const PropertyValue& value = property.second;
        const auto setting = settings.values.find(name);
        const auto fail = [&](const std::string& problem) {
            throw LevelError(map.fileName, LevelError::objectLabel(object.id, object.name),
                             "property \"" + name + "\"", problem);
        };
        if (setting == settings.values.end()) {
            fail("prefab " + prefab.name + " has no such setting");
        }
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
    }
    return settings;
}

std::string PrefabRegistry::markdownReference() const {
    std::string table = "| Prefab | Setting | Type | Default | Meaning |\n"
                        "|--------|---------|------|---------|---------|\n";
    for (const Prefab& prefab : prefabs_) {
        table += "| `" + prefab.name + "` | | | | " + cell(prefab.meaning) + " |\n";
        for (const PrefabSetting& s : prefab.settings) {
            table += "| | `" + s.name + "` | " + std::string(propertyTypeName(s.defaultValue)) +
                     " | `" + cell(defaultText(s.defaultValue)) + "` | " + cell(s.meaning) + " |\n";
        }
    }
    return table;
}

} // namespace sky
