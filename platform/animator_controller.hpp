#pragma once

#include "platform/sprite.hpp"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class SpriteLibrary;

// What an animator runs: parameters the game sets, states that each play a clip, and the
// transitions between them. Shared, unchanged, by every animator that uses it. Built in code or
// loaded from JSON (the format and the rules are in docs/animation.md).
class AnimatorController {
public:
    // A transition from here leaves whatever state the animator is in.
    static constexpr std::string_view kAnyState = "*";
    static constexpr float kDefaultFramesPerSecond = 12.0f;
    // Far beyond any clip, and small enough that a frame's index always fits its type.
    static constexpr float kMostFramesPerSecond = 1000.0f;
    static constexpr float kMostSpeed = 100.0f;

    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool initial = false;
    };
    struct AlphaKey {
        float time = 0.0f; // seconds into the clip
        float alpha = 1.0f;
    };
    struct Clip {
        std::vector<Sprite> frames;
        float framesPerSecond = kDefaultFramesPerSecond;
        bool loop = true;
        // Linearly interpolated; without keys the animator leaves the target's alpha alone.
        std::vector<AlphaKey> alphaKeys;
    };
    struct State {
        std::string name;
        Clip clip;
        float speed = 1.0f;
    };
    // Holds while the parameter has this value; a trigger holds while it is set.
    struct Condition {
        std::string parameter;
        bool value = true;
    };
    struct Transition {
        std::string from; // a state, or kAnyState
        std::string to;
        std::vector<Condition> conditions;
        bool exitTime = false; // also wait until the current clip has played to its end once
        bool toSelf = false;   // lets an any-state transition restart the state it leaves
    };

    // A transition as the animator runs it: names resolved to indices.
    struct Check {
        int parameter = 0;
        bool value = true;
    };
    struct Route {
        int to = 0;
        std::vector<Check> checks;
        bool exitTime = false;
        bool toSelf = false;
    };

    // Building. Mistakes (a name used twice, an unknown state or parameter, a clip that cannot
    // play) throw std::invalid_argument. States come before the transitions that name them.
    AnimatorController& addBool(std::string name, bool initial = false);
    AnimatorController& addTrigger(std::string name);
    AnimatorController& addState(State state); // the first state added is the default
    AnimatorController& setDefaultState(std::string_view name);
    AnimatorController& addTransition(const Transition& transition);

    // Loading. Errors throw std::runtime_error naming the file and the field.
    static std::shared_ptr<const AnimatorController> load(std::string_view file,
                                                          SpriteLibrary& sprites);
    static AnimatorController fromJson(const nlohmann::json& data, std::string_view sourceName,
                                       SpriteLibrary& sprites);

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    int defaultState() const { return defaultState_; } // -1 while there are no states
    int findState(std::string_view name) const;        // -1 when unknown
    int findParameter(std::string_view name) const;    // -1 when unknown

    // In priority order: every any-state route comes before the current state's own.
    const std::vector<Route>& anyStateRoutes() const { return anyStateRoutes_; }
    const std::vector<Route>& routesFrom(int state) const {
        return routesFrom_.at(static_cast<std::size_t>(state));
    }

private:
    int requireState(std::string_view name) const;
    void addParameter(Parameter parameter);

    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    int defaultState_ = -1;
    std::map<std::string, int, std::less<>> stateIndex_;
    std::map<std::string, int, std::less<>> parameterIndex_;
    std::vector<Route> anyStateRoutes_;
    std::vector<std::vector<Route>> routesFrom_;
};

} // namespace sky
