/*
 * Turns the JSON text of a Tiled map into a TiledMap and throws a LevelError for what it does not
 * support. Both loaders end in parseTiledMap, which wraps the parsed document in Nodes, so a
 * refusal can name the place it came from. The order of reading matters: the map's size and the
 * tile types of the tilesets must be known before the layers, since cells are checked against
 * both. Objects wait in Tiled's pixels until the PlayerStart is found, then become world positions
 * measured from it.
 */
#include "scenes/tiled_map.hpp"

#include "platform/asset_files.hpp"
#include "scenes/level_json.hpp"
#include "scenes/tile_layer_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace sky {
namespace {

using nlohmann::json;

// Tiled keeps a tile's flips in the top bits of its id; the diagonal flip and the hexagonal turn
// would rotate the picture, which a sprite cannot show.
constexpr std::uint32_t kFlipXFlag = 0x80000000u;
constexpr std::uint32_t kFlipYFlag = 0x40000000u;
// Both bits are tested together, so either one alone is enough to refuse a cell.
constexpr std::uint32_t kTurnFlags = 0x30000000u;
// The low 28 bits are left: 0x80000005 is tile 5 flipped along x.
constexpr std::uint32_t kGidMask = ~(kFlipXFlag | kFlipYFlag | kTurnFlags);

// Names are compared whole and with their case. A kind without an entry here cannot be used by a
// tileset, and the message in readTileset lists the same names.
constexpr std::array kTileKindNames{
    std::pair{"Ground", TileKind::Ground}, std::pair{"Platform", TileKind::Platform},
    std::pair{"Spikes", TileKind::Spikes}, std::pair{"Decor", TileKind::Decor}};

// The words are those Tiled uses for property types, so a message such as "declared int, the value
// is string" compares like with like.
std::string describe(const json& value) {
    switch (value.type()) {
    case json::value_t::string:
        return "string";
    case json::value_t::boolean:
        return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "int";
    case json::value_t::number_float:
        return "float";
    case json::value_t::array:
        return "array";
    case json::value_t::object:
        return "object";
    default:
        return "null";
    }
}

// A value of the file with the place it sits at, so every refusal names file, object and field.
class Node {
public:
    // A Node owns its labels but only refers to the JSON value and views the file name, so both
    // must outlive it. parseTiledMap keeps the document alive for the whole reading.
    Node(const json& value, std::string_view file, std::string object, std::string path)
        : value_(value), file_(file), object_(std::move(object)), path_(std::move(path)) {}

    // Being noreturn lets readValue and requiredText end in a refusal without returning anything
    // after it.
    [[noreturn]] void fail(std::string_view problem) const {
        throw LevelError(std::string(file_), object_, path_, problem);
    }

    // False for a value that is not an object, so the "Or" readers then give their fallback. A key
    // holding null does count as present, and its reader refuses it.
    bool has(std::string_view key) const { return value_.is_object() && value_.contains(key); }

    // The path grows with each step: key "type" under "layers[2]" becomes "layers[2].type".
    Node operator[](std::string_view key) const {
        if (!value_.is_object()) {
            fail("expected an object, got " + describe(value_));
        }
        const std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
        const auto found = value_.find(key);
        if (found == value_.end()) {
            // The parent's value only fills the place of the absent one; what matters is the path,
            // which names the missing key.
            Node(value_, file_, object_, path).fail("missing");
        }
        return Node(*found, file_, object_, path);
    }

    // The loops over a list call this first, which is what turns a value of the wrong type into a
    // LevelError before at() is reached.
    std::size_t size() const {
        if (!value_.is_array()) {
            fail("expected an array, got " + describe(value_));
        }
        return value_.size();
    }

    // The index must be below size(): outside it, or on a value that is no array, the JSON library
    // throws its own exception, which carries no file or field.
    Node at(std::size_t index) const {
        return Node(value_.at(index), file_, object_, path_ + "[" + std::to_string(index) + "]");
    }

    // The same value, now spoken of as part of an object, or under a field name of its own.
    Node asObject(std::string label) const { return Node(value_, file_, std::move(label), {}); }
    Node renamed(std::string path) const { return Node(value_, file_, object_, std::move(path)); }
    const std::string& path() const { return path_; }
    const json& value() const { return value_; }

    // The limit counts bytes, so a letter outside ASCII uses up more than one.
    std::string text() const {
        if (!value_.is_string()) {
            fail("expected a string, got " + describe(value_));
        }
        const auto& text = value_.get_ref<const std::string&>();
        if (text.size() > MapLimits::kText) {
            fail(std::to_string(text.size()) + " bytes, more than the " +
                 std::to_string(MapLimits::kText) + " a string may have");
        }
        return text;
    }
    // Only a number a float can hold: anything bigger would reach the physics as infinity.
    float number() const {
        if (!value_.is_number()) {
            fail("expected a number, got " + describe(value_));
        }
        const double value = value_.get<double>();
        // Written as a negated "<=" so that a NaN would be refused too. 1e39 is a fine double but
        // above the largest float, about 3.4e38, and stops here.
        if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
            fail("out of range: " + value_.dump());
        }
        return static_cast<float>(value);
    }
    // 3.0 is refused as well: the parser stores it as a floating-point number, whatever its value.
    std::int64_t whole() const {
        if (!value_.is_number_integer()) {
            fail("expected a whole number, got " + describe(value_));
        }
        // The parser keeps non-negative integers as unsigned 64-bit values. Without this check one
        // above the signed maximum would come out negative and could slip under an upper bound.
        if (value_.is_number_unsigned()) {
            const auto big = value_.get<std::uint64_t>();
            if (big > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                fail("out of range");
            }
        }
        return value_.get<std::int64_t>();
    }
    bool flag() const {
        if (!value_.is_boolean()) {
            fail("expected a bool, got " + describe(value_));
        }
        return value_.get<bool>();
    }

    // The fallback stands in for a missing key only; a key with a value of the wrong type is still
    // refused. numberOr and flagOr keep the same rule.
    std::string textOr(std::string_view key, std::string fallback) const {
        return has(key) ? (*this)[key].text() : fallback;
    }
    float numberOr(std::string_view key, float fallback) const {
        return has(key) ? (*this)[key].number() : fallback;
    }
    bool flagOr(std::string_view key, bool fallback) const {
        return has(key) ? (*this)[key].flag() : fallback;
    }

    // Tiled 1.9 wrote "class" where other versions write "type".
    std::string className() const {
        // An empty "type" counts as none, so "class" is tried next. With neither, the result is
        // empty: readTileset refuses such a tile, while readObject accepts such an object.
        std::string type = textOr("type", "");
        return type.empty() ? textOr("class", "") : type;
    }

private:
    const json& value_;
    std::string_view file_;
    std::string object_;
    std::string path_;
};

constexpr int kIntMax = std::numeric_limits<int>::max();

// Both ends are allowed. The comparison is made in 64 bits, before anything is narrowed, so a huge
// number cannot wrap into the range.
std::int64_t wholeInRange(const Node& node, std::int64_t low, std::int64_t high) {
    const std::int64_t value = node.whole();
    if (value < low || value > high) {
        node.fail("expected " + std::to_string(low) + " to " + std::to_string(high) + ", got " +
                  std::to_string(value));
    }
    return value;
}

// The cast loses nothing, as both bounds are ints.
int intInRange(const Node& node, int low, int high) {
    return static_cast<int>(wholeInRange(node, low, high));
}

// `count` is the total that would be reached, not just the new part. Callers pass what is already
// held plus the list at hand, so a list is refused before its entries are read.
void checkCount(const Node& node, std::size_t count, std::size_t most, std::string_view what,
                std::string_view holder) {
    if (count > most) {
        node.fail(std::to_string(count) + " " + std::string(what) + ", more than the " +
                  std::to_string(most) + " " + std::string(holder) + " may have");
    }
}

// A stream writes 16 where std::to_string would write 16.000000.
std::string pixelsText(float pixels) {
    std::ostringstream text;
    text << pixels;
    return text.str();
}

// A coordinate or an extent in Tiled's pixels, `room` being what is left of the map there.
// `moved` is what the layers around the value add to it.
float insideMap(const Node& node, float moved, float room) {
    // The moved value is what is judged and returned: x = -16 in a layer moved by 32 is accepted
    // as 16. Both edges of the map count as inside.
    const float value = node.number() + moved;
    if (!(value >= 0.0f && value <= room)) {
        node.fail("expected 0 to " + pixelsText(room) + " pixels, inside the map, got " +
                  node.value().dump() + (moved == 0.0f ? "" : " moved by " + pixelsText(moved)));
    }
    return value;
}

// The declared type and the JSON type must agree. A float also takes a whole number, so 3 becomes
// 3.0f, but an int does not take 2.5.
PropertyValue readValue(const Node& value, std::string_view type) {
    if (type == "bool" && value.value().is_boolean()) {
        return value.flag();
    }
    if (type == "int" && value.value().is_number_integer()) {
        return intInRange(value, std::numeric_limits<int>::min(), kIntMax);
    }
    if (type == "float" && value.value().is_number()) {
        return value.number();
    }
    if (type == "string" && value.value().is_string()) {
        return value.text();
    }
    if (type == "object" && value.value().is_number_integer()) {
        // kNone is the lowest id accepted, so a reference to nothing is a valid value. Whether an
        // object with that id exists is not looked at here.
        return ObjectRef{intInRange(value, ObjectRef::kNone, kIntMax)};
    }
    // No pair matched by now. This tells a type that is not known from a known type whose value
    // does not fit it, which is refused below.
    if (type != "bool" && type != "int" && type != "float" && type != "string" &&
        type != "object") {
        value.fail("type " + std::string(type) +
                   " is not supported (bool, int, float, string, object)");
    }
    value.fail("declared " + std::string(type) + ", the value is " + describe(value.value()));
}

// For a tile this gives tilesets[0].tiles[3] property "frame"; for an object, whose path starts
// empty, just property "frame".
std::string propertyField(const Node& owner, std::string_view name) {
    const std::string field = "property \"" + std::string(name) + "\"";
    return owner.path().empty() ? field : owner.path() + " " + field;
}

// An owner without the list has no properties, which is not an error.
Properties readProperties(const Node& owner) {
    Properties properties;
    if (!owner.has("properties")) {
        return properties;
    }
    const Node list = owner["properties"];
    checkCount(list, list.size(), MapLimits::kProperties, "properties",
               "the map, one tile or one object");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Node entry = list.at(i);
        const std::string name = entry["name"].text();
        // Renamed so a refusal names the property as the designer sees it, not as
        // properties[2].value.
        const Node value = entry["value"].renamed(propertyField(owner, name));
        // Tiled leaves the type out only for strings.
        const std::string type = entry.textOr("type", "string");
        // emplace leaves an existing entry alone and reports it, so a repeated name is refused
        // instead of one value quietly winning.
        if (!properties.emplace(name, readValue(value, type)).second) {
            value.fail("named twice");
        }
    }
    return properties;
}

// Only absence and a wrong type are refused; an empty string passes. `meaning` is used in the
// message alone.
std::string requiredText(const Properties& properties, const Node& owner, std::string_view name,
                         std::string_view meaning) {
    const auto found = properties.find(name);
    const Node field = owner.renamed(propertyField(owner, name));
    if (found == properties.end()) {
        field.fail("missing: a string naming " + std::string(meaning));
    }
    if (const auto* text = std::get_if<std::string>(&found->second)) {
        return *text;
    }
    field.fail("expected string, got " + std::string(propertyTypeName(found->second)));
}

void readTileset(const Node& tileset, TiledMap& map) {
    if (tileset.has("source")) {
        tileset["source"].fail("an external tileset: embed it in the map");
    }
    const int first = intInRange(tileset["firstgid"], 1, kIntMax);
    // Plain tiles are allowed in a tileset, but they get no type, so a visible layer that uses one
    // is refused in readTileLayer.
    if (!tileset.has("tiles")) {
        return;
    }
    const Node tiles = tileset["tiles"];
    // The limit is for all tilesets together, hence the types already gathered are added in.
    checkCount(tiles, map.tileTypes.size() + tiles.size(), MapLimits::kTileTypes, "tile types",
               "the tilesets of a map");
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Node tile = tiles.at(i);
        // The upper bound keeps first + id within an int: with a firstgid of 8, the id may be at
        // most kIntMax - 8.
        const int id = intInRange(tile["id"], 0, kIntMax - first);
        const std::string name = tile.className();
        const auto kind = std::find_if(kTileKindNames.begin(), kTileKindNames.end(),
                                       [&](const auto& k) { return name == k.first; });
        if (kind == kTileKindNames.end()) {
            tile.renamed(tile.path() + ".type")
                .fail("tile class \"" + name + "\": expected Ground, Platform, Spikes or Decor");
        }
        const std::string frame =
            requiredText(readProperties(tile), tile, "frame", "the tile's frame in the sheet");
        // Cells name tiles by this global id, not by the id within the tileset: firstgid 8 and id
        // 2 make 10. As firstgid is at least 1, no type ever gets id 0, which stands for an empty
        // cell.
        const auto gid = static_cast<std::uint32_t>(first + id);
        if (!map.tileTypes.emplace(gid, TileType{kind->second, frame}).second) {
            tile["id"].fail("tile " + std::to_string(gid) + " is in two tilesets");
        }
    }
}

// Layers may be moved in Tiled, a group moving what it holds. Tiles move by whole tiles only, so
// the grid the physics builds stays the one Tiled shows.
struct LayerOffset {
    // The sum of the offsets of the layer and of the groups around it.
    Vec2 pixels;

    // Returns a new offset and leaves this one as it was, so layers side by side in a group do not
    // add to each other. A group at 16 holding a layer at 32 gives 48.
    LayerOffset within(const Node& layer) const {
        return {pixels + Vec2{layer.numberOr("offsetx", 0.0f), layer.numberOr("offsety", 0.0f)}};
    }
};

// The sum is tested, not its parts. With tiles of 16 pixels, a group moved by 8 and a layer by 8
// make one whole tile and pass, while 8 alone is half a tile and is refused.
int wholeTiles(const Node& layer, std::string_view key, float pixels) {
    const float tiles = pixels / static_cast<float>(TiledMap::kTilePixels);
    // The bound on the size keeps the cast to int in range and also catches a sum of offsets that
    // has grown to infinity, which equals its own floor.
    if (tiles != std::floor(tiles) || std::abs(tiles) > MapLimits::kSide) {
        layer.renamed(std::string(key))
            .fail("a tile layer moves by whole tiles of " + std::to_string(TiledMap::kTilePixels) +
                  " pixels (with its groups), not " + pixelsText(pixels));
    }
    return static_cast<int>(tiles);
}

// The cells of a tile layer as Tiled saved them, flip bits and all: as CSV (in a map's JSON, an
// array of numbers) or as base64 text, compressed or not.
std::vector<std::uint32_t> readLayerData(const Node& layer, std::size_t count) {
    const std::string encoding = layer.textOr("encoding", "csv");
    const std::string compression = layer.textOr("compression", "");
    const Node data = layer["data"];
    if (encoding == "csv") {
        if (!compression.empty()) {
            layer["compression"].fail("expected none: CSV data is not compressed");
        }
        // Checked before the loop, so each index below exists and none of the data is left over.
        if (data.size() != count) {
            data.fail("expected " + std::to_string(count) + " tiles, got " +
                      std::to_string(data.size()));
        }
        std::vector<std::uint32_t> cells(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The full 32-bit range is allowed because the flip bits make large numbers:
            // 2147483653 is tile 5 flipped along x.
            cells[i] = static_cast<std::uint32_t>(
                wholeInRange(data.at(i), 0, std::numeric_limits<std::uint32_t>::max()));
        }
        return cells;
    }
    if (encoding != kBase64Encoding) {
        layer["encoding"].fail("expected csv or base64, got " + encoding);
    }
    const auto packing =
        std::find_if(kTileCompressionNames.begin(), kTileCompressionNames.end(),
                     [&](const auto& named) { return compression == named.first; });
    if (packing == kTileCompressionNames.end()) {
        layer["compression"].fail("expected zlib, gzip or none, got " + compression);
    }
    // Read by reference and not through text(), whose limit on the length of a string would apply
    // to a whole layer's data.
    if (!data.value().is_string()) {
        data.fail("expected a string of base64, got " + describe(data.value()));
    }
    // The decoder knows nothing of files or layers, so its error is raised again as a LevelError
    // naming the data field.
    try {
        return decodeTileData(data.value().get_ref<const std::string&>(), packing->second, count);
    } catch (const TileDataError& e) {
        data.fail(e.what());
    }
}

// `placed` counts the non-empty cells of the map's tile layers so far, `cells` every cell.
void readTileLayer(const Node& layer, TiledMap& map, int& placed, std::size_t& cells,
                   LayerOffset offset) {
    const int shiftColumns = wholeTiles(layer, "offsetx", offset.pixels.x);
    const int shiftRows = wholeTiles(layer, "offsety", offset.pixels.y);
    // The row and column arithmetic below uses the map's width for the layer's cells, so the sizes
    // must be equal.
    if (layer["width"].whole() != map.width || layer["height"].whole() != map.height) {
        layer["width"].fail("a tile layer is as big as the map");
    }
    const auto count = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    // Added up and checked before the data is read, so a layer over the limit is refused before
    // room is made for its cells.
    cells += count;
    if (cells > MapLimits::kLayerCells) {
        layer["data"].fail("more than the " + std::to_string(MapLimits::kLayerCells) +
                           " cells the tile layers of a map may have, width x height each");
    }
    const std::vector<std::uint32_t> raws = readLayerData(layer, count);
    const Node data = layer["data"];
    // Starts as a full grid of default cells; only cells with a tile are written, at their shifted
    // places.
    TileLayer tiles{layer.textOr("name", ""), std::vector<TileCell>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t raw = raws[i];
        if (raw == 0) {
            continue;
        }
        // A cell of base64 data is named by its place as a cell of CSV data is.
        const Node value = data.renamed(data.path() + "[" + std::to_string(i) + "]");
        // The place in the layer as saved, before any shift: in a map 10 wide, index 23 is column
        // 3, row 2.
        const std::string where = " (column " + std::to_string(i % map.width) + ", row " +
                                  std::to_string(i / map.width) + ")";
        if ((raw & kTurnFlags) != 0) {
            value.fail("a rotated tile" + where + ": only flips are supported");
        }
        const TileCell cell{raw & kGidMask, (raw & kFlipXFlag) != 0, (raw & kFlipYFlag) != 0};
        // After this check each tile kept in a layer has an entry in tileTypes.
        if (cell.gid != 0 && !map.tileTypes.contains(cell.gid)) {
            value.fail("tile " + std::to_string(cell.gid) + where +
                       " has no class in the map's tilesets");
        }
        if (cell.gid != 0 && ++placed > MapLimits::kTiles) {
            value.fail("more than the " + std::to_string(MapLimits::kTiles) +
                       " tiles the tile layers of a map may have");
        }
        // A cell with flip bits but no tile id is empty too. It is skipped before the check of the
        // edges, so only real tiles can be moved out of the map.
        if (cell.gid == 0) {
            continue;
        }
        const int column = static_cast<int>(i % map.width) + shiftColumns;
        const int row = static_cast<int>(i / map.width) + shiftRows;
        if (column < 0 || column >= map.width || row < 0 || row >= map.height) {
            value.fail("the layer's offset moves tile " + std::to_string(cell.gid) + where +
                       " out of the map");
        }
        // Row by row, as TiledMap::cell reads it. One shift applies to the whole layer, so two
        // tiles never land on the same cell.
        tiles.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(map.width) +
                    static_cast<std::size_t>(column)] = cell;
    }
    map.tileLayers.push_back(std::move(tiles));
}

// An object as read, still in Tiled's pixels until the PlayerStart is known.
struct PlacedObject {
    MapObject object;
    // The object's centre, with y still pointing down and the layer offsets already added.
    Vec2 anchor;
};

// Gives an object with everything but its position, which placeObjects fills in from the anchor.
PlacedObject readObject(const Node& entry, const TiledMap& map, LayerOffset offset) {
    const int id = intInRange(entry["id"], 0, kIntMax);
    const std::string name = entry.textOr("name", "");
    // From here refusals name the object and a bare field such as "x". The id and name had to be
    // read first, so theirs still name the place in the layer.
    const Node object = entry.asObject(LevelError::objectLabel(id, name));
    // A template's object holds only what differs from it: the rest is in another file.
    if (object.has("template")) {
        object["template"].fail("an object from a template: export the map with "
                                "--detach-templates (or Detach templates in the export options)");
    }
    // The key being there is enough for a refusal, whatever its value.
    for (const char* shape : {"polygon", "polyline", "text", "gid"}) {
        if (object.has(shape)) {
            object[shape].fail("only rectangles and points place objects");
        }
    }
    if (object.numberOr("rotation", 0.0f) != 0.0f) {
        object["rotation"].fail("rotated objects are not supported");
    }
    // Inside the map, so nothing is placed where the physics cannot follow.
    const Vec2 mapPixels = Vec2{static_cast<float>(map.width), static_cast<float>(map.height)} *
                           static_cast<float>(TiledMap::kTilePixels);
    const Vec2 corner{insideMap(object["x"], offset.pixels.x, mapPixels.x),
                      insideMap(object["y"], offset.pixels.y, mapPixels.y)};
    // `room` is measured from the corner, so the far edge stays in the map too: with a map 320
    // pixels wide and a corner at 300, the width may be 20 at most. Nothing is added for the
    // layers, as the corner already holds their offset.
    const auto extent = [&](std::string_view key, float room) {
        return object.has(key) ? insideMap(object[key], 0.0f, room) : 0.0f;
    };
    // A point has no size, and any width or height it carries is not read.
    const Vec2 pixels = object.flagOr("point", false)
                            ? Vec2{}
                            : Vec2{extent("width", mapPixels.x - corner.x),
                                   extent("height", mapPixels.y - corner.y)};
    PlacedObject placed;
    placed.object.id = id;
    placed.object.name = name;
    placed.object.type = object.className();
    // From pixels to tiles: with tiles of 16 pixels, 32 x 16 becomes 2 x 1.
    placed.object.size = pixels * (1.0f / TiledMap::kTilePixels);
    placed.object.properties = readProperties(object);
    // A corner at (32, 48) with a size of 32 x 16 gives (48, 56). For a point this is the point
    // itself.
    placed.anchor = corner + pixels * 0.5f;
    return placed;
}

// Every layer, those inside groups too, keeping count of what the map holds.
class LayerReader {
public:
    // The map must already have its size and tile types. The totals live as long as the reader, so
    // one reader serves one whole map.
    explicit LayerReader(TiledMap& map) : map_(map) {}

    // `depth` is the number of groups around these layers. What Tiled hides is not played: a
    // hidden layer, a hidden group's layers and a hidden object are left out.
    void read(const Node& layers, int depth, LayerOffset around) {
        // Groups and hidden layers count too, since the whole list is added before any layer is
        // looked at.
        checkCount(layers, layers_ + layers.size(), MapLimits::kLayers, "layers", "a map");
        layers_ += layers.size();
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Node layer = layers.at(i);
            const std::string type = layer["type"].text();
            // Comes before the type is judged, so a hidden layer of a kind the game does not
            // support does no harm.
            if (!layer.flagOr("visible", true)) {
                continue;
            }
            const LayerOffset offset = around.within(layer);
            if (type == "tilelayer") {
                readTileLayer(layer, map_, tiles_, cells_, offset);
            } else if (type == "objectgroup") {
                const Node list = layer["objects"];
                checkCount(list, objects.size() + list.size(), MapLimits::kObjects, "objects",
                           "a map");
                for (std::size_t o = 0; o < list.size(); ++o) {
                    if (list.at(o).flagOr("visible", true)) {
                        objects.push_back(readObject(list.at(o), map_, offset));
                    }
                }
            } else if (type == "group") {
                // Checked before read() calls itself, which bounds the recursion however deeply
                // the file nests.
                if (depth == MapLimits::kGroupDepth) {
                    layer["type"].fail("groups may nest " + std::to_string(MapLimits::kGroupDepth) +
                                       " deep, no deeper");
                }
                read(layer["layers"], depth + 1, offset);
            } else {
                layer["type"].fail("layer type " + type + " is not supported");
            }
        }
    }

    // In the order of the file, the PlayerStart still among them. parseTiledMap moves the list out
    // when reading is done.
    std::vector<PlacedObject> objects;

private:
    TiledMap& map_;
    std::size_t layers_ = 0;
    // This and cells_ are handed to readTileLayer by reference, so their limits hold for the map
    // and not for each layer.
    int tiles_ = 0;
    std::size_t cells_ = 0;
};

// Object properties name objects by id, so an id may stand for one object only.
void checkIdsDiffer(const Node& root, const std::vector<PlacedObject>& placed) {
    // The pointers lead into `placed`, which must not change while they are in use. The
    // PlayerStart is checked like the rest; hidden objects were left out earlier and cannot clash.
    std::map<int, const MapObject*> owners;
    for (const PlacedObject& p : placed) {
        // On a clash `owner` is the first object with the id, so the message can name both.
        const auto [owner, fresh] = owners.emplace(p.object.id, &p.object);
        if (!fresh) {
            root.asObject(LevelError::objectLabel(p.object.id, p.object.name))
                .renamed("id")
                .fail(LevelError::objectLabel(owner->second->id, owner->second->name) +
                      " has this id too: an id names one object");
        }
    }
}

// The PlayerStart leaves the list of objects: it is where the world's origin goes.
void placeObjects(const Node& root, TiledMap& map, std::vector<PlacedObject> placed) {
    // Has to run before the loop below moves the objects out, while their ids and names are still
    // in place.
    checkIdsDiffer(root, placed);
    // Points into `placed`, so the list must not grow after this.
    const PlacedObject* start = nullptr;
    for (const PlacedObject& p : placed) {
        if (p.object.type != TiledMap::kPlayerStart) {
            continue;
        }
        if (start) {
            root.asObject(LevelError::objectLabel(p.object.id, p.object.name))
                .renamed("class")
                .fail("a second PlayerStart (the first is " +
                      LevelError::objectLabel(start->object.id, start->object.name) + ")");
        }
        start = &p;
    }
    if (!start) {
        root.renamed("layers").fail("no PlayerStart object: the map needs exactly one");
    }
    // The shift is still zero here, so this is the start before the shift.
    map.start = map.worldPoint(start->anchor);
    // The start gets no entry in map.objects, so its id is kept here.
    map.startId = start->object.id;
    for (PlacedObject& p : placed) {
        if (&p == start) {
            continue;
        }
        // Now the start is subtracted. With a height of 10 and tiles of 16 pixels, a start at (32,
        // 144) is (2, 1) and an anchor at (80, 112) is (5, 3), so the object lands at (3, 2).
        p.object.position = map.worldPoint(p.anchor);
        map.objects.push_back(std::move(p.object));
    }
}

} // namespace

// Empty parts are left out along with their colon. The base class is built first, so the message
// is made while the strings still hold their text; only then are they moved into the fields.
LevelError::LevelError(std::string file, std::string object, std::string field,
                       std::string_view problem)
    : std::runtime_error(file + (object.empty() ? "" : ": " + object) +
                         (field.empty() ? "" : ": " + field) + ": " + std::string(problem)),
      file_(std::move(file)), object_(std::move(object)), field_(std::move(field)) {}

// Gives object 7 "door", or just object 7 when the name is empty.
std::string LevelError::objectLabel(int id, std::string_view name) {
    std::string label = "object " + std::to_string(id);
    if (!name.empty()) {
        label += " \"" + std::string(name) + "\"";
    }
    return label;
}

std::string_view propertyTypeName(const PropertyValue& value) {
    // The names must follow the order of the alternatives in PropertyValue, as the index picks
    // one. A name too many does not compile, but an alternative added without a name would get an
    // empty one.
    constexpr std::array<std::string_view, std::variant_size_v<PropertyValue>> kNames{
        "bool", "int", "float", "string", "object"};
    return kNames[value.index()];
}

// Rows count down from the top while the world's y points up. In a map 10 high, column 0 of row 9,
// the bottom one, has its centre at (0.5, 0.5) before the start is subtracted.
Vec2 TiledMap::tileCentre(int column, int row) const {
    return Vec2{static_cast<float>(column) + 0.5f, static_cast<float>(height - row) - 0.5f} - start;
}

// The same space as tileCentre, one unit to a tile. The result depends on `start`, so points
// converted before it is set cannot be mixed with later ones.
Vec2 TiledMap::worldPoint(Vec2 tiledPixels) const {
    const float pixels = kTilePixels;
    return Vec2{tiledPixels.x / pixels, static_cast<float>(height) - tiledPixels.y / pixels} -
           start;
}

// The column must be from 0 to width - 1: at() checks only the combined index, where a column
// equal to the width is the first cell of the next row.
const TileCell& TiledMap::cell(const TileLayer& layer, int column, int row) const {
    return layer.cells.at(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(column));
}

// Null for an empty cell, whose id 0 is never a key. The pointer leads into this map and must not
// outlive it.
const TileType* TiledMap::typeOf(const TileCell& tile) const {
    const auto found = tileTypes.find(tile.gid);
    return found == tileTypes.end() ? nullptr : &found->second;
}

TiledMap parseTiledMap(std::string_view text, std::string_view fileName) {
    const json document = parseLevelJson(text, fileName);
    // Made before the document is known to be an object, so that refusal carries the file name as
    // well.
    const Node root(document, fileName, "", "");
    if (!document.is_object()) {
        root.fail("expected a Tiled map object");
    }
    if (root["orientation"].text() != "orthogonal") {
        root["orientation"].fail("expected orthogonal");
    }
    if (root.flagOr("infinite", false)) {
        root["infinite"].fail("expected a finite map");
    }
    for (const char* side : {"tilewidth", "tileheight"}) {
        if (root[side].whole() != TiledMap::kTilePixels) {
            root[side].fail("tiles are " + std::to_string(TiledMap::kTilePixels) + " pixels");
        }
    }
    TiledMap map;
    map.fileName = std::string(fileName);
    // Each side is bounded before the two are multiplied for the area check. At least 1 also keeps
    // the divisions by the width in readTileLayer from dividing by zero.
    map.width = intInRange(root["width"], 1, MapLimits::kSide);
    map.height = intInRange(root["height"], 1, MapLimits::kSide);
    if (map.width * map.height > MapLimits::kArea) {
        root["width"].fail(std::to_string(map.width) + " x " + std::to_string(map.height) +
                           " tiles, more than the " + std::to_string(MapLimits::kArea) +
                           " a map may have");
    }
    map.properties = readProperties(root);
    map.tilesSheet = requiredText(map.properties, root, TiledMap::kTilesProperty,
                                  "the sprite sheet of the map's tiles");

    // The list must be there but may be empty; then a visible tile layer can hold no tiles at all.
    const Node tilesets = root["tilesets"];
    checkCount(tilesets, tilesets.size(), MapLimits::kTilesets, "tilesets", "a map");
    for (std::size_t i = 0; i < tilesets.size(); ++i) {
        readTileset(tilesets.at(i), map);
    }
    LayerReader layers(map);
    layers.read(root["layers"], 0, {});
    // Comes last because objects anywhere in the layers may hold the PlayerStart, and no position
    // can be worked out without it.
    placeObjects(root, map, std::move(layers.objects));
    return map;
}

std::string_view fileNameOf(std::string_view path) {
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole path is
    // returned. "levels/cave.json" gives "cave.json". The result views `path` and must not outlive
    // it.
    return path.substr(path.find_last_of('/') + 1);
}

std::string readLevelFile(std::string_view assetPath) {
    const std::vector<unsigned char> bytes = readAsset(assetPath);
    // An asset with no bytes is refused just as one that could not be read.
    if (bytes.empty()) {
        throw LevelError(std::string(fileNameOf(assetPath)), "", "",
                         "cannot be read (" + std::string(assetPath) + ")");
    }
    return {bytes.begin(), bytes.end()};
}

TiledMap loadTiledMap(std::string_view assetPath) {
    // The text is a temporary that lives until the call returns, long enough for the parser's view
    // of it.
    return parseTiledMap(readLevelFile(assetPath), fileNameOf(assetPath));
}

// Opens the path as an ordinary file, without going through readAsset, and then follows the same
// course as loadTiledMap.
TiledMap loadTiledMapFile(const std::string& path) {
    constexpr std::size_t kReadChunk = 64 * 1024;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw LevelError(std::string(fileNameOf(path)), "", "", "cannot be read");
    }
    std::string text;
    std::array<char, kReadChunk> chunk{};
    // The last read of a file is usually short and fails, yet its bytes count: 100 KiB come as
    // 65536 and then 36864, and the next read brings nothing and ends the loop. Reading also stops
    // once the text is over the limit, so it can pass kFileBytes by one chunk at most.
    while (text.size() <= MapLimits::kFileBytes &&
           (in.read(chunk.data(), chunk.size()) || in.gcount() > 0)) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    return parseTiledMap(text, fileNameOf(path));
}

} // namespace sky
