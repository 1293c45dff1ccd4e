#pragma once

#include "platform/physics_world.hpp"

namespace sky {

// The raw Box2D world under a PhysicsWorld, for platform code only (a debug draw, tests that
// hook Box2D's callbacks). Game code never includes this.
class PhysicsWorldAccess {
public:
    static b2World& box2d(PhysicsWorld& world) { return world.box2d(); }
};

} // namespace sky
