/*
 * Parses level JSON and turns the library's exceptions into LevelError. Text goes through the
 * ordinary parser first; only when that fails on something other than syntax is it read a second
 * time, with FieldTracker receiving the parser's events to find the field where it stopped.
 */
#include "scenes/level_json.hpp"

#include "scenes/tiled_map.hpp"

#include <string>
#include <vector>

namespace sky {
namespace {

using nlohmann::json;

// Follows the parser through the document to say where it stopped, naming the field the way the
// map reader does (`layers[1].objects[0].x`): a number that overflows a double leaves no document
// to point into.
class FieldTracker {
public:
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(json::number_integer_t) { return value(); }
    bool number_unsigned(json::number_unsigned_t) { return value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return value(); }
    bool string(json::string_t&) { return value(); }
    bool binary(json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return open(false); }
    bool key(json::string_t& name) {
        // Stays set while the key's value is read, so a stop inside that value is reported under
        // this name.
        levels_.back().key = name;
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    // Returning false ends the parse without throwing and leaves levels_ as it stood at the
    // failure.
    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

    // For {"layers":[{"x":1},{"x":1e999}]} the open levels are key "layers", index 1 and key "x",
    // which gives "layers[1].x".
    std::string field() const {
        std::string path;
        for (const Level& level : levels_) {
            if (level.array) {
                path += "[" + std::to_string(level.index) + "]";
            } else {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path;
    }

private:
    struct Level {
        bool array = false;
        std::size_t index = 0; // of the value being read
        std::string key;
    };

    bool open(bool array) {
        levels_.push_back({array, 0, {}});
        return true;
    }
    // The closed container is itself a value of its parent, so it is counted after the pop, when
    // the parent is innermost again.
    bool close() {
        levels_.pop_back();
        return value();
    }
    // Advances only after a complete value, so the index of an array points at the element still
    // being read.
    bool value() {
        if (!levels_.empty() && levels_.back().array) {
            ++levels_.back().index;
        }
        return true;
    }

    std::vector<Level> levels_;
};

} // namespace

json parseLevelJson(std::string_view text, std::string_view fileName) {
    const std::string file(fileName);
    if (text.size() > MapLimits::kFileBytes) {
        throw LevelError(file, "", "",
                         "more than the " + std::to_string(MapLimits::kFileBytes) +
                             " bytes a level file may have");
    }
    try {
        // parse_error derives from exception, so its handler has to come first.
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw LevelError(file, "", "", std::string("not JSON: ") + e.what());
    } catch (const json::exception& e) {
        FieldTracker tracker;
        json::sax_parse(text, &tracker);
        throw LevelError(file, "", tracker.field(), e.what());
    }
}

} // namespace sky
