#pragma once

#include "platform/math.hpp"

#include <vector>

namespace sky {

class World;

// Wire shapes in world units that components describe for the level designer's overlay
// (`--debug-draw`): a component overrides Component::debugShapes and adds what it casts.
struct DebugShapes {
    struct Circle {
        Vec2 centre;
        float radius = 0.0f;
        Color colour;
    };
    struct Segment {
        Vec2 from;
        Vec2 to;
        Color colour;
    };

    void circle(Vec2 centre, float radius, Color colour) {
        circles.push_back({centre, radius, colour});
    }
    void segment(Vec2 from, Vec2 to, Color colour) { segments.push_back({from, to, colour}); }
    void clear() {
        circles.clear();
        segments.clear();
    }

    std::vector<Circle> circles;
    std::vector<Segment> segments;
};

// Asks every active and enabled component of the scene for its shapes, replacing what `shapes`
// held.
void collectDebugShapes(const World& world, DebugShapes& shapes);

} // namespace sky
