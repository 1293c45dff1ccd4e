/*
 * Gives checked, typed access to a parsed JSON document through small views, each pairing a value
 * with the path that led to it. Stepping into a member or element makes a new view with a longer
 * path, and the readers test a value's kind and range before converting it. Failures found in a
 * view go through fail(), so they share one message form. A view owns neither the JSON nor the
 * source name, so both must outlive it.
 */
#include "platform/animator_json_field.hpp"

#include "platform/asset_files.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

namespace sky {

AnimatorJsonField::AnimatorJsonField(const nlohmann::json& value, std::string_view source,
                                     std::string path)
    : value_(value), source_(source), path_(std::move(path)) {}

std::optional<nlohmann::json> AnimatorJsonField::readAsset(std::string_view file) {
    // The sky:: is needed: inside this class the plain name means this very method, not the
    // function that reads the bytes.
    const std::vector<unsigned char> bytes = sky::readAsset(file);
    if (bytes.empty()) {
        return std::nullopt;
    }
    // Not only syntax: a number too big even for a double is refused as well.
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string(file) + ": " + e.what());
    }
}

AnimatorJsonField AnimatorJsonField::child(const nlohmann::json& value, std::string path) const {
    return AnimatorJsonField(value, source_, std::move(path));
}

// Builds "source: path: problem", such as "player.json: states[2].fps: expected a number". The
// root has an empty path, so its part is left out.
void AnimatorJsonField::fail(std::string_view problem) const {
    std::string message(source_);
    if (!path_.empty()) {
        message += ": " + path_;
    }
    message += ": ";
    message += problem;
    throw std::runtime_error(message);
}

// A value that is not an object simply has no keys. A member set to null does count as present, so
// the Or readers report it as the wrong kind and do not fall back.
bool AnimatorJsonField::has(std::string_view key) const {
    return value_.is_object() && value_.contains(key);
}

AnimatorJsonField AnimatorJsonField::operator[](std::string_view key) const {
    if (!value_.is_object()) {
        fail("expected an object");
    }
    const std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    const auto found = value_.find(key);
    if (found == value_.end()) {
        // The view made here serves only to put the absent member's path in the message; the value
        // it holds is not read.
        child(value_, path).fail("missing");
    }
    return child(*found, path);
}

AnimatorJsonField AnimatorJsonField::at(std::size_t index) const {
    if (!value_.is_array() || index >= value_.size()) {
        fail("expected an array of at least " + std::to_string(index + 1) + " values");
    }
    return child(value_[index], path_ + "[" + std::to_string(index) + "]");
}

std::size_t AnimatorJsonField::size() const {
    // Checked first because the JSON library's size() also answers for other kinds, such as 1 for
    // a lone number.
    if (!value_.is_array()) {
        fail("expected an array");
    }
    return value_.size();
}

std::vector<std::pair<std::string, AnimatorJsonField>> AnimatorJsonField::members() const {
    if (!value_.is_object()) {
        fail("expected an object");
    }
    std::vector<std::pair<std::string, AnimatorJsonField>> found;
    for (const auto& [key, value] : value_.items()) {
        found.emplace_back(key, child(value, path_.empty() ? key : path_ + "." + key));
    }
    return found;
}

std::string AnimatorJsonField::text() const {
    if (!value_.is_string()) {
        fail("expected a string");
    }
    return value_.get<std::string>();
}

float AnimatorJsonField::number() const {
    if (!value_.is_number()) {
        fail("expected a number");
    }
    const double value = value_.get<double>();
    // Tested as a double, before narrowing: 1e39 is a fine double but beyond a float's largest
    // value, about 3.4e38. The negated form also refuses NaN, for which each comparison is false.
    if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
        fail("out of range: " + value_.dump());
    }
    return static_cast<float>(value);
}

int AnimatorJsonField::whole() const {
    // Goes by how the number was written: 3 passes, while 3.0 is stored as floating point and
    // refused.
    if (!value_.is_number_integer()) {
        fail("expected a whole number");
    }
    // Unsigned values are compared as unsigned because they may not fit a signed 64-bit integer.
    // 3000000000 is above 2147483647 and refused here, where a bare get<int>() would convert it
    // without complaint.
    const bool fits = value_.is_number_unsigned()
                          ? value_.get<std::uint64_t>() <=
                                static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : std::in_range<int>(value_.get<std::int64_t>());
    if (!fits) {
        fail("out of range: " + value_.dump());
    }
    return value_.get<int>();
}

bool AnimatorJsonField::flag() const {
    if (!value_.is_boolean()) {
        fail("expected true or false");
    }
    return value_.get<bool>();
}

Vec2 AnimatorJsonField::vec2() const {
    if (!value_.is_array() || value_.size() != 2) {
        fail("expected a pair of numbers");
    }
    // Going through at() names the faulty half, as in "states[0].alpha[1][0]".
    return {at(0).number(), at(1).number()};
}

std::string AnimatorJsonField::textOr(std::string_view key, std::string fallback) const {
    return has(key) ? (*this)[key].text() : std::move(fallback);
}

float AnimatorJsonField::numberOr(std::string_view key, float fallback) const {
    return has(key) ? (*this)[key].number() : fallback;
}

bool AnimatorJsonField::flagOr(std::string_view key, bool fallback) const {
    return has(key) ? (*this)[key].flag() : fallback;
}

int AnimatorJsonField::wholeOr(std::string_view key, int fallback) const {
    return has(key) ? (*this)[key].whole() : fallback;
}

Vec2 AnimatorJsonField::vec2Or(std::string_view key, Vec2 fallback) const {
    return has(key) ? (*this)[key].vec2() : fallback;
}

} // namespace sky
