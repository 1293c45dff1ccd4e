/*
 * Gives the demo player rectangles that trigger actions. A hint registers with the demo at start
 * and withdraws when destroyed; in between, entered turns a stream of positions into single
 * firings, using two flags that remember the last position and any earlier firing.
 */
#include "level/route_hint.hpp"

#include "platform/debug_shapes.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"
#include "player/auto_player.hpp"
#include "rules/tags.hpp"

#include <array>

namespace sky {
namespace {

// Order matters: the first entry is also the fallback for unknown names, here jump. The array has
// static storage, so the span handed out stays valid.
constexpr std::array kActionNames{
    RouteActionName{RouteAction::Jump, "jump"},   RouteActionName{RouteAction::Double, "double"},
    RouteActionName{RouteAction::Wait, "wait"},   RouteActionName{RouteAction::Left, "left"},
    RouteActionName{RouteAction::Right, "right"}, RouteActionName{RouteAction::Strike, "strike"},
    RouteActionName{RouteAction::Throw, "throw"}, RouteActionName{RouteAction::Stop, "stop"},
};

constexpr Color kHintColour{1.0f, 0.85f, 0.2f, 1.0f};

} // namespace

std::span<const RouteActionName> routeActionNames() {
    return kActionNames;
}

RouteAction routeActionNamed(std::string_view name) {
    for (const RouteActionName& a : kActionNames) {
        if (a.name == name) {
            return a.action;
        }
    }
    return kActionNames.front().action;
}

// The object's position is the centre, while Rect starts at a corner: centre (5, 3) with size 1 by
// 2 gives x 4.5, y 2.
Rect RouteHint::area() const {
    const Vec2 centre = transform().position();
    return {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y};
}

void RouteHint::start() {
    if (auto* demo = world().findComponentWithTag<AutoPlayer>(tags::kPlayer)) {
        demo->follow(*this);
    }
}

void RouteHint::onDestroy() {
    if (auto* demo = world().findComponentWithTag<AutoPlayer>(tags::kPlayer)) {
        demo->forget(*this);
    }
}

// The inside flag is updated before any return, so leaving is recorded too. With everyVisit false,
// the calls outside, inside, inside, outside, inside return false, true, false, false, false.
bool RouteHint::entered(Vec2 point) {
    const bool wasInside = inside_;
    inside_ = area().contains(point);
    if (!inside_ || wasInside || (fired_ && !everyVisit)) {
        return false;
    }
    fired_ = true;
    return true;
}

// The overlay shows the rectangle, so a designer sees where the demo will take its cue.
void RouteHint::debugShapes(DebugShapes& shapes) const {
    const Rect r = area();
    const std::array corners{Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h},
                             Vec2{r.x, r.y + r.h}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The modulo closes the outline: corner 3 joins back to corner 0.
        shapes.segment(corners[i], corners[(i + 1) % corners.size()], kHintColour);
    }
}

} // namespace sky
