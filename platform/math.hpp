/*
 * Small value types for vectors, colours and rectangles, plus the factor that turns degrees into
 * radians.
 */
#pragma once

#include <cmath>
#include <numbers>

namespace sky {

// Multiply degrees by this: 90 becomes about 1.571.
inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    // Compares both components exactly, with no tolerance for rounding.
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

// Colour channels in 0..1, as the game's components set them.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(Color x, Color y) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black(float alpha = 1.0f) { return {0, 0, 0, alpha}; }
};

// An axis-aligned rectangle; x/y is the lower-left corner in world space, the top-left in screen
// space.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    // The edges at x and y count as inside and the far ones do not, so a point on the border of
    // two adjoining rectangles belongs to one of them. With x 0 and w 10, 0 is inside and 10 is
    // not; a zero width or height contains nothing.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
    }
};

} // namespace sky
