#pragma once

#include "platform/math.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sky {

// A level file refused. `object` names the object at fault (`object 12 "coin"`), empty when the
// fault is in the map itself; `field` is where in it, e.g. `property "worth"` or `layers[1].data`.
class LevelError : public std::runtime_error {
public:
    LevelError(std::string file, std::string object, std::string field, std::string_view problem);

    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }

    // How messages name an object: by id, and by name when it has one.
    static std::string objectLabel(int id, std::string_view name);

private:
    std::string file_;
    std::string object_;
    std::string field_;
};

// What a map may hold: far beyond any level the game ships, and little enough that a hostile file
// is refused before it costs much memory or time. Every position and size inside such a map is
// also well within what the physics takes.
struct MapLimits {
    static constexpr std::size_t kFileBytes = 8u << 20;
    static constexpr int kSide = 2048;    // tiles, across or down
    static constexpr int kArea = 262144;  // tiles, width x height
    static constexpr int kTiles = 262144; // non-empty cells, summed over the tile layers
    // Cells, empty or not, summed over the tile layers: what a file of CSV data holds at most (two
    // bytes a cell), so compressed data costs no more memory.
    static constexpr std::size_t kLayerCells = kFileBytes / 2;
    static constexpr int kLayers = 64;    // every layer, group layers and their own included
    static constexpr int kGroupDepth = 8; // groups inside groups
    static constexpr int kObjects = 1000; // over all object layers, the PlayerStart included
    static constexpr int kTilesets = 64;
    static constexpr int kTileTypes = 4096;    // tiles with a class, over all tilesets
    static constexpr int kProperties = 64;     // on the map, one tile or one object
    static constexpr std::size_t kText = 4096; // bytes of any string: a name, a class, a value
};

// Tiled's "object" property: the id of another object of the same map.
struct ObjectRef {
    static constexpr int kNone = 0; // what Tiled writes when no object is picked

    int id = kNone;

    bool none() const { return id == kNone; }
    bool operator==(const ObjectRef&) const = default;
};

// A custom property as Tiled types it.
using PropertyValue = std::variant<bool, int, float, std::string, ObjectRef>;
using Properties = std::map<std::string, PropertyValue, std::less<>>;

// "bool", "int", "float", "string" or "object", as Tiled writes the type.
std::string_view propertyTypeName(const PropertyValue& value);

enum class TileKind { Ground, Platform, Spikes, Decor };

// Ground and platforms stand in the way; spikes hurt; decor is only a picture.
constexpr bool isSolid(TileKind kind) {
    return kind == TileKind::Ground || kind == TileKind::Platform;
}

// What a tileset says of one of its tiles: its class and its frame in the map's sprite sheet.
struct TileType {
    TileKind kind = TileKind::Decor;
    std::string frame;

    bool operator==(const TileType&) const = default;
};

// One cell of a tile layer: a global tile id (0 for none) with Tiled's flip flags taken off.
struct TileCell {
    std::uint32_t gid = 0;
    bool flipX = false;
    bool flipY = false;

    bool operator==(const TileCell&) const = default;
};

struct TileLayer {
    std::string name;
    std::vector<TileCell> cells; // row by row from the top, width * height of them

    bool operator==(const TileLayer&) const = default;
};

// An object of an object layer, already in world units.
struct MapObject {
    int id = 0;
    std::string name;
    std::string type; // the prefab's class name
    Vec2 position;    // a rectangle's centre or the point, PlayerStart at the origin
    Vec2 size;        // zero for a point
    Properties properties;

    bool operator==(const MapObject&) const = default;
};

// A level as Tiled saves it (finite, orthogonal, tile data in CSV or base64, tilesets embedded),
// checked for shape and read into world units: 1 tile = 1 unit, y pointing up.
struct TiledMap {
    static constexpr int kTilePixels = 16;
    static constexpr std::string_view kPlayerStart = "PlayerStart";
    static constexpr std::string_view kTilesProperty = "tiles";

    std::string fileName;
    int width = 0;
    int height = 0;
    std::string tilesSheet; // the map's "tiles" property
    Properties properties;
    std::map<std::uint32_t, TileType> tileTypes; // by global id
    std::vector<TileLayer> tileLayers;
    std::vector<MapObject> objects; // every object but the PlayerStart, no two with one id
    Vec2 start;                     // the PlayerStart in world units before the shift
    int startId = 0;                // the PlayerStart's object id

    // The centre of tile (column, row), row 0 at the top.
    Vec2 tileCentre(int column, int row) const;
    // A point in Tiled's pixels (y down from the map's top).
    Vec2 worldPoint(Vec2 tiledPixels) const;
    const TileCell& cell(const TileLayer& layer, int column, int row) const;
    // Null for an empty cell.
    const TileType* typeOf(const TileCell& cell) const;
};

// Both throw LevelError naming the file, the object and the field at fault.
TiledMap parseTiledMap(std::string_view json, std::string_view fileName);
TiledMap loadTiledMap(std::string_view assetPath);
// A map file anywhere, read only up to what a level may hold, so /dev/zero is refused like any
// file too big.
TiledMap loadTiledMapFile(const std::string& path);

// The text of a file under the asset root; LevelError naming the file when it cannot be read.
std::string readLevelFile(std::string_view assetPath);

// The file name a path ends with, as level errors name files.
std::string_view fileNameOf(std::string_view path);

} // namespace sky
