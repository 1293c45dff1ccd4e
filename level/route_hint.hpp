#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace sky {

// What a route hint tells the demo player to do when it comes in.
enum class RouteAction { Jump, Double, Wait, Left, Right, Strike, Throw, Stop };

struct RouteActionName {
    RouteAction action;
    std::string_view name;
};
// The actions by the names a map gives them, the first the default.
std::span<const RouteActionName> routeActionNames();
// The action of a listed name; a name not listed (the level's check refuses it) is the default.
RouteAction routeActionNamed(std::string_view name);

// A rectangle of the map that only the demo player reads: no picture, no collider, nothing a
// person playing meets. It steers the demo where running right and its reflexes would not take
// it: up a ledge, back for a flame, under cover from a flyer.
class RouteHint : public Component {
public:
    RouteAction action = RouteAction::Jump;
    Vec2 size{1.0f, 2.0f};
    float seconds = 1.0f;         // how long a wait stands
    float reach = 2.0f;           // a stop stands while something is this near
    std::optional<float> targetX; // a run left or right ends here instead of at the edge
    bool everyVisit = true;       // false: only the first visit fires

    Rect area() const;
    // Called every frame with the demo's body: true on the frame a visit that fires begins.
    bool entered(Vec2 point);

    // It hands itself to the demo player, if the run has one.
    void start() override;
    void onDestroy() override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    bool inside_ = false;
    bool fired_ = false;
};

} // namespace sky
