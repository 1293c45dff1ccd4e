/*
 * Plays a controller's states on one object: the parameter setters only store values, and update()
 * acts on them by taking a route, advancing the state's clock and writing the pose. A newly
 * assigned controller is noticed lazily, by comparing it with the one last bound; the setters,
 * Play() and update() then rebuild the values and the state. The const readers cannot rebind, so
 * they answer for the pending controller without changing anything.
 */
#include "platform/animator.hpp"

#include "platform/animation_target.hpp"
#include "platform/game_object.hpp"
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sky {
namespace {

using Clip = AnimatorController::Clip;
using ParameterType = AnimatorController::ParameterType;

// Summed float frame times drift: a clip counts as played to a frame's start or to its end when
// it is this close.
constexpr double kTimeEpsilon = 1e-4;

// The longer of the two tracks; alpha keys must be in time order, as the last one is taken as the
// latest. Six frames at 12 per second last 0.5 s, but with a last key at 0.8 the clip lasts 0.8 s
// and the sixth picture is held for the rest.
double clipLength(const Clip& clip) {
    double length = 0.0;
    if (!clip.frames.empty()) {
        length = static_cast<double>(clip.frames.size()) / clip.framesPerSecond;
    }
    if (!clip.alphaKeys.empty()) {
        length = std::max(length, static_cast<double>(clip.alphaKeys.back().time));
    }
    return length;
}

// Where in the clip a state's time falls: wrapped for a loop, held at the end otherwise.
double clipTime(const Clip& clip, double stateTime) {
    const double length = clipLength(clip);
    if (length <= 0.0) {
        return 0.0;
    }
    if (!clip.loop) {
        return std::min(stateTime, length);
    }
    // The tolerance can count a lap slightly early, leaving a small negative rest that the max()
    // lifts to 0: with length 0.5 and time 0.99995, laps is 2 and the rest is -0.00005.
    const double laps = std::floor((stateTime + kTimeEpsilon) / length);
    return std::max(0.0, stateTime - laps * length);
}

// Needs at least one frame, or size() - 1 would wrap around. The cap matters at a held end: time
// 0.5 at 12 per second gives index 6, shown as 5 in a six-frame clip.
std::size_t frameAt(const Clip& clip, double time) {
    const double index = std::floor((time + kTimeEpsilon) * clip.framesPerSecond);
    return std::min(static_cast<std::size_t>(index), clip.frames.size() - 1);
}

// Needs a non-empty list sorted by time. Outside the keys the nearest end's alpha holds; between
// them it is linear: from 0 at 0.2 to 1 at 0.6, time 0.3 gives 0.25.
float alphaAt(const std::vector<AnimatorController::AlphaKey>& keys, double time) {
    const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                        [](double t, const auto& key) { return t < key.time; });
    if (after == keys.begin()) {
        return keys.front().alpha;
    }
    if (after == keys.end()) {
        return keys.back().alpha;
    }
    // This key is at or before the time and the next is strictly after it, so the division below
    // never meets a zero gap, even with duplicate key times.
    const auto& before = *(after - 1);
    const double f = (time - before.time) / (after->time - before.time);
    return static_cast<float>(before.alpha + (after->alpha - before.alpha) * f);
}

} // namespace

void Animator::awake() {
    target_ = getComponent<AnimationTarget>();
}

// A target added after the animator, outside a scene build, is still found.
void Animator::start() {
    if (!target_) {
        target_ = getComponent<AnimationTarget>();
    }
}

// Values are pushed in parameter order, so an index from the controller also fits values_. Holding
// the old controller until now keeps its address from being reused, which the pointer comparison
// in bound() relies on.
void Animator::bind() {
    bound_ = controller;
    values_.clear();
    state_ = -1;
    stateTime_ = 0.0;
    if (!bound_) {
        return;
    }
    for (const AnimatorController::Parameter& p : bound_->parameters()) {
        values_.push_back(p.initial);
    }
    if (bound_->defaultState() >= 0) {
        enter(bound_->defaultState());
    }
}

void Animator::reject(std::string_view problem, std::string_view name) const {
    throw std::invalid_argument(std::string(problem) + " '" + std::string(name) +
                                "' (animator on '" + gameObject().name() + "')");
}

// Checks against the assigned controller, not the bound one, so the setters can reject a bad name
// before they rebind anything.
int Animator::parameter(std::string_view name, ParameterType type) const {
    if (!controller) {
        reject("no controller for parameter", name);
    }
    const int index = controller->findParameter(name);
    if (index < 0) {
        reject("unknown animator parameter", name);
    }
    if (controller->parameters()[static_cast<std::size_t>(index)].type != type) {
        reject(type == ParameterType::Bool ? "a trigger used as a bool:"
                                           : "a bool used as a trigger:",
               name);
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int index = parameter(name, ParameterType::Bool);
    if (!bound()) {
        bind();
    }
    values_[static_cast<std::size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const auto index = static_cast<std::size_t>(parameter(name, ParameterType::Bool));
    // Before binding, the initial value is what bind() would store.
    return bound() ? values_[index] : controller->parameters()[index].initial;
}

void Animator::SetTrigger(std::string_view name) {
    const int index = parameter(name, ParameterType::Trigger);
    if (!bound()) {
        bind();
    }
    values_[static_cast<std::size_t>(index)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int index = parameter(name, ParameterType::Trigger);
    if (bound()) {
        values_[static_cast<std::size_t>(index)] = false;
    }
}

bool Animator::GetTrigger(std::string_view name) const {
    const auto index = static_cast<std::size_t>(parameter(name, ParameterType::Trigger));
    return bound() && values_[index];
}

const std::string& Animator::currentState() const {
    static const std::string kNone;
    if (!controller) {
        return kNone;
    }
    // Before binding, names the state that bind() will enter.
    const int state = bound() ? state_ : controller->defaultState();
    return state < 0 ? kNone : controller->states()[static_cast<std::size_t>(state)].name;
}

bool Animator::playingOnce() const {
    if (!bound() || state_ < 0) {
        return false;
    }
    const Clip& clip = bound_->states()[static_cast<std::size_t>(state_)].clip;
    // Uses the same tolerance as the exit-time test in passes(), so both agree on when a clip has
    // ended.
    return !clip.loop && stateTime_ + kTimeEpsilon < clipLength(clip);
}

void Animator::Play(std::string_view state) {
    if (!controller) {
        reject("no controller to play state", state);
    }
    if (!bound()) {
        bind();
    }
    const int index = controller->findState(state);
    if (index < 0) {
        reject("unknown animator state", state);
    }
    enter(index);
    // Shown at once, so the new picture does not wait for the next update().
    showPose();
}

void Animator::update() {
    if (!bound()) {
        bind();
    }
    if (state_ < 0) {
        return;
    }
    const GameTime& time = world().time();
    const float step = unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    // A stopped clock stops the state machine too, so a paused game keeps its poses.
    if (step > 0.0f) {
        // The route comes before the advance: exit times are judged on the time reached last
        // frame, and a state just entered already receives this frame's step at its own speed.
        takeTransition();
        stateTime_ += step * bound_->states()[static_cast<std::size_t>(state_)].speed;
    }
    showPose();
}

// stateTime_ is not wrapped for loops, so an exit time on a looping clip means its first lap is
// over. A route without checks passes on the exit time alone, or at once if it has none.
bool Animator::passes(const AnimatorController::Route& route) const {
    if (route.exitTime) {
        const Clip& clip = bound_->states()[static_cast<std::size_t>(state_)].clip;
        if (stateTime_ + kTimeEpsilon < clipLength(clip)) {
            return false;
        }
    }
    return std::all_of(route.checks.begin(), route.checks.end(), [&](const auto& check) {
        return values_[static_cast<std::size_t>(check.parameter)] == check.value;
    });
}

// Any-state routes go before the state's own, and within each list the first that passes wins.
// Only the triggers checked by the taken route are cleared; others stay set for a later route.
void Animator::takeTransition() {
    const auto take = [&](const AnimatorController::Route& route) {
        for (const AnimatorController::Check& check : route.checks) {
            const auto index = static_cast<std::size_t>(check.parameter);
            if (bound_->parameters()[index].type == ParameterType::Trigger) {
                values_[index] = false;
            }
        }
        enter(route.to);
    };
    for (const AnimatorController::Route& route : bound_->anyStateRoutes()) {
        // Without the toSelf test, a bool that stays true would re-enter the current state and
        // restart its clip every frame.
        if ((route.to != state_ || route.toSelf) && passes(route)) {
            take(route);
            return;
        }
    }
    for (const AnimatorController::Route& route : bound_->routesFrom(state_)) {
        if (passes(route)) {
            take(route);
            return;
        }
    }
}

void Animator::enter(int state) {
    state_ = state;
    stateTime_ = 0.0;
}

// Needs a valid state_, which update() checks and Play() has just entered. A clip lacking frames
// or alpha keys leaves that part of the target untouched.
void Animator::showPose() {
    if (!target_) {
        return;
    }
    const Clip& clip = bound_->states()[static_cast<std::size_t>(state_)].clip;
    const double time = clipTime(clip, stateTime_);
    if (!clip.frames.empty()) {
        target_->setAnimatedSprite(clip.frames[frameAt(clip, time)]);
    }
    if (!clip.alphaKeys.empty()) {
        target_->setAnimatedAlpha(alphaAt(clip.alphaKeys, time));
    }
}

} // namespace sky
