/*
 * Builds the text of three files for the Tiled editor: object types as XML, a project as JSON and
 * a tileset as XML. The first two walk the same registry in its order, after the player start,
 * which is no registered prefab, and share the colour helper, so a class looks alike in both. The
 * tileset comes from the stage tile table instead. Saving the returned text is left to the caller.
 */
#include "scenes/tiled_files.hpp"

#include "scenes/prefab_registry.hpp"
#include "scenes/tiled_map.hpp"

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

namespace sky {
namespace {

using nlohmann::ordered_json;

// Each character is looked at once, so the '&' of an entity just written is not escaped again.
// Single quotes pass unchanged, which suits attributes written in double quotes.
std::string xmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value as Tiled writes a default: a bool as true or false, a reference as its id.
std::string tiledValue(const PropertyValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? "true" : "false";
    }
    if (const auto* whole = std::get_if<int>(&value)) {
        return std::to_string(*whole);
    }
    if (const auto* number = std::get_if<float>(&value)) {
        std::ostringstream text;
        // A stream drops trailing zeros, so 1.5 stays "1.5" and 2.0 becomes "2", where
        // std::to_string would give "1.500000".
        text << *number;
        return text.str();
    }
    if (const auto* object = std::get_if<ObjectRef>(&value)) {
        return std::to_string(object->id);
    }
    // A type added to PropertyValue needs its own branch above, or this throws
    // std::bad_variant_access.
    return std::get<std::string>(value);
}

ordered_json jsonValue(const PropertyValue& value) {
    return std::visit(
        [](const auto& v) -> ordered_json {
            using T = std::decay_t<decltype(v)>;
            // A reference is written as its bare id; the other types convert to JSON directly and
            // keep their JSON type.
            if constexpr (std::is_same_v<T, ObjectRef>) {
                return v.id;
            } else {
                return v;
            }
        },
        value);
}

// Each class its own colour in the editor, the same on every run: a hue from the name.
std::string colourOf(std::string_view name) {
    // A 32-bit FNV-1a hash, whose result is fixed by the name, while std::hash may differ between
    // libraries.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed and
        // change the colour.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    constexpr int kChannels = 3;
    constexpr int kLow = 0x50;
    constexpr int kSpread = 0xa0;
    // Tiled puts alpha first, so this is an opaque colour before its three channels.
    std::string colour = "#ff";
    for (int channel = 0; channel < kChannels; ++channel) {
        // The remainder is 0 to 159, so a level lies between 0x50 and 0xef: neither very dark nor
        // full white, and two hex digits, which with the terminator fill hex.
        const int level = kLow + static_cast<int>((hash >> (8 * channel)) % kSpread);
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", level);
        colour += hex;
    }
    return colour;
}

} // namespace

std::string tiledObjectTypes(const PrefabRegistry& prefabs) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objecttypes>\n";
    xml += " <objecttype name=\"" + std::string(TiledMap::kPlayerStart) + "\" color=\"" +
           colourOf(TiledMap::kPlayerStart) + "\"/>\n";
    for (const Prefab& prefab : prefabs.prefabs()) {
        // A prefab without settings closes its element here; the closing tag below must hang on
        // the same condition.
        xml += " <objecttype name=\"" + xmlText(prefab.name) + "\" color=\"" +
               colourOf(prefab.name) + "\"" + (prefab.settings.empty() ? "/>\n" : ">\n");
        for (const PrefabSetting& s : prefab.settings) {
            xml += "  <property name=\"" + xmlText(s.name) + "\" type=\"" +
                   std::string(propertyTypeName(s.defaultValue)) + "\" default=\"" +
                   xmlText(tiledValue(s.defaultValue)) + "\"/>\n";
        }
        if (!prefab.settings.empty()) {
            xml += " </objecttype>\n";
        }
    }
    return xml + "</objecttypes>\n";
}

std::string tiledProject(const PrefabRegistry& prefabs) {
    ordered_json types = ordered_json::array();
    int id = 0;
    // Ids count up from 1 in the order of the calls: the player start is 1 and the first prefab 2,
    // so registering a prefab earlier shifts the ids after it.
    const auto addClass = [&](std::string_view name, ordered_json members) {
        types.push_back({{"color", colourOf(name)},
                         {"drawFill", true},
                         {"id", ++id},
                         {"members", std::move(members)},
                         {"name", name},
                         {"type", "class"},
                         {"useAs", {"object"}}});
    };
    addClass(TiledMap::kPlayerStart, ordered_json::array());
    for (const Prefab& prefab : prefabs.prefabs()) {
        ordered_json members = ordered_json::array();
        for (const PrefabSetting& s : prefab.settings) {
            members.push_back({{"name", s.name},
                               {"type", propertyTypeName(s.defaultValue)},
                               {"value", jsonValue(s.defaultValue)}});
        }
        addClass(prefab.name, std::move(members));
    }
    const ordered_json project = {{"automappingRulesFile", ""},
                                  {"commands", ordered_json::array()},
                                  {"extensionsPath", "extensions"},
                                  {"folders", {"../../assets/levels", "."}},
                                  {"propertyTypes", types}};
    return project.dump(1) + "\n";
}

std::string tiledTileset(std::string_view sheet) {
    const std::string name = xmlText(sheet);
    // The sheet is a single row, as many columns as tiles. A tile's id is thus both its index in
    // kStageTiles and its column in the image, so the table and the picture must keep one order.
    const int count = static_cast<int>(kStageTiles.size());
    const std::string side = std::to_string(kStageTilePixels);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml += "<tileset version=\"1.8\" name=\"" + name + "\" tilewidth=\"" + side +
           "\" tileheight=\"" + side + "\" tilecount=\"" + std::to_string(count) + "\" columns=\"" +
           std::to_string(count) + "\">\n";
    xml += " <image source=\"" + name + ".png\" width=\"" +
           std::to_string(count * kStageTilePixels) + "\" height=\"" + side + "\"/>\n";
    for (int id = 0; id < count; ++id) {
        const StageTile& tile = kStageTiles[static_cast<std::size_t>(id)];
        xml += " <tile id=\"" + std::to_string(id) + "\" type=\"" + std::string(tile.kind) +
               "\">\n  <properties>\n   <property name=\"frame\" value=\"" +
               std::string(tile.frame) + "\"/>\n  </properties>\n </tile>\n";
    }
    return xml + "</tileset>\n";
}

} // namespace sky
