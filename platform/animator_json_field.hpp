#pragma once

#include "platform/math.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sky {

// A value inside an animation data file (a sprite sheet or an animator), carrying where it sits
// so that every loading error names the file and the field, e.g. "player.json: states[2].fps".
class AnimatorJsonField {
public:
    AnimatorJsonField(const nlohmann::json& value, std::string_view source, std::string path = {});

    // A JSON file under the asset root; nothing when it is missing, std::runtime_error naming the
    // file when it is not JSON.
    static std::optional<nlohmann::json> readAsset(std::string_view file);

    bool has(std::string_view key) const;
    AnimatorJsonField operator[](std::string_view key) const; // a member that must be there
    AnimatorJsonField at(std::size_t index) const;
    std::size_t size() const;                                               // of an array
    std::vector<std::pair<std::string, AnimatorJsonField>> members() const; // of an object
    bool isArray() const { return value_.is_array(); }

    std::string text() const;
    float number() const;
    int whole() const;
    bool flag() const;
    Vec2 vec2() const; // a pair of numbers

    std::string textOr(std::string_view key, std::string fallback) const;
    float numberOr(std::string_view key, float fallback) const;
    bool flagOr(std::string_view key, bool fallback) const;
    int wholeOr(std::string_view key, int fallback) const;
    Vec2 vec2Or(std::string_view key, Vec2 fallback) const;

    [[noreturn]] void fail(std::string_view problem) const;

    // Checks made by code-built data throw std::invalid_argument; here they name this field.
    template <class Error = std::invalid_argument, class Fn> decltype(auto) within(Fn&& fn) const {
        try {
            return std::forward<Fn>(fn)();
        } catch (const Error& e) {
            fail(e.what());
        }
    }

private:
    AnimatorJsonField child(const nlohmann::json& value, std::string path) const;

    const nlohmann::json& value_;
    std::string_view source_;
    std::string path_;
};

} // namespace sky
