/*
 * Builds the tables an animator runs from, either call by call or from a JSON document, and checks
 * each piece before storing it. The JSON path reads entries into the same plain structs that code
 * would fill and passes them to the same add methods, so both follow one set of rules. Maps turn
 * names into positions in the parameter and state vectors, and stored transitions keep just those
 * positions. Parameters and states therefore have to be added before a transition that names them.
 * Failed checks throw std::invalid_argument, which the loader turns into a std::runtime_error
 * naming the field.
 */
#include "platform/animator_controller.hpp"

#include "platform/animator_json_field.hpp"
#include "platform/sprite_library.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sky {
namespace {

std::string inQuotes(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// A clip without frames skips the rate check, so a state that only has alpha keys, or nothing at
// all, is accepted whatever its rate.
void checkClip(const AnimatorController::Clip& clip) {
    if (!clip.frames.empty() && (clip.framesPerSecond <= 0.0f ||
                                 clip.framesPerSecond > AnimatorController::kMostFramesPerSecond)) {
        throw std::invalid_argument(
            "frames per second must be above 0, at most " +
            std::to_string(static_cast<int>(AnimatorController::kMostFramesPerSecond)));
    }
    // Starting from 0 also turns away a first key with a negative time. Equal times pass: keys at
    // 0, 0.5 and 0.5 are accepted, while 0, 0.5 and 0.4 throw at the third.
    float previous = 0.0f;
    for (const AnimatorController::AlphaKey& key : clip.alphaKeys) {
        if (key.time < previous) {
            throw std::invalid_argument("alpha keys must be in time order, from 0 on");
        }
        if (key.alpha < 0.0f || key.alpha > 1.0f) {
            throw std::invalid_argument("alpha must be within 0..1");
        }
        previous = key.time;
    }
}

// The caller has made sure that exactly one of the two keys is there. A prefix leaves the choice
// of frames to the library; a list names them one by one, in playing order, and an empty list
// gives no frames.
std::vector<Sprite> readFrames(const AnimatorJsonField& state, const std::string& sheet,
                               SpriteLibrary& sprites) {
    if (state.has("prefix")) {
        const AnimatorJsonField prefix = state["prefix"];
        // Read outside the lambda: text() reports through fail(), and within() would catch that
        // std::runtime_error and put the file and path in front a second time.
        const std::string name = prefix.text();
        return prefix.within<std::runtime_error>([&] { return sprites.frames(sheet, name); });
    }
    const AnimatorJsonField list = state["frames"];
    std::vector<Sprite> frames;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AnimatorJsonField frame = list.at(i);
        const std::string name = frame.text();
        frames.push_back(
            frame.within<std::runtime_error>([&] { return sprites.sprite(sheet, name); }));
    }
    return frames;
}

AnimatorController::State readState(const AnimatorJsonField& state, const std::string& topSheet,
                                    SpriteLibrary& sprites) {
    AnimatorController::State s;
    s.name = state["name"].text();
    // The struct's own defaults are the fallbacks, so a state that leaves out speed, fps and loop
    // gets 1, 12 and true, just like one built in code. Ranges are checked later, by addState().
    s.speed = state.numberOr("speed", s.speed);
    s.clip.framesPerSecond = state.numberOr("fps", s.clip.framesPerSecond);
    s.clip.loop = state.flagOr("loop", s.clip.loop);
    if (state.has("frames") && state.has("prefix")) {
        state.fail("give either \"frames\" or \"prefix\", not both");
    }
    if (state.has("frames") || state.has("prefix")) {
        // A state's own sheet wins over the file's. It is asked for only when there are frames, so
        // a state with alpha keys alone needs none.
        const std::string sheet = state.textOr("sheet", topSheet);
        if (sheet.empty()) {
            state.fail("frames need a \"sheet\", in the state or at the top of the file");
        }
        s.clip.frames = readFrames(state, sheet, sprites);
    }
    if (state.has("alpha")) {
        const AnimatorJsonField keys = state["alpha"];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Each key is a pair of time and alpha: [0.5, 1] means alpha 1 at half a second.
            const Vec2 key = keys.at(i).vec2();
            s.clip.alphaKeys.push_back({key.x, key.y});
        }
    }
    return s;
}

AnimatorController::Transition readTransition(const AnimatorJsonField& transition) {
    AnimatorController::Transition t;
    t.from = transition["from"].text();
    t.to = transition["to"].text();
    t.exitTime = transition.flagOr("exitTime", false);
    t.toSelf = transition.flagOr("toSelf", false);
    if (transition.has("conditions")) {
        // The fields refer to the document and not to the temporary field that listed them, so
        // they stay valid through the loop.
        for (const auto& [name, value] : transition["conditions"].members()) {
            t.conditions.push_back({name, value.flag()});
        }
    }
    return t;
}

} // namespace

// Bools and triggers share one index, so a name can belong to one or the other but not both.
void AnimatorController::addParameter(Parameter parameter) {
    if (parameter.name.empty()) {
        throw std::invalid_argument("a parameter needs a name");
    }
    const int index = static_cast<int>(parameters_.size());
    // A taken name leaves the map as it was, so a duplicate throws before anything changes. The
    // map holds its own copy of the name because the parameter is moved into the vector
    // afterwards.
    if (!parameterIndex_.emplace(parameter.name, index).second) {
        throw std::invalid_argument("parameter " + inQuotes(parameter.name) + " is named twice");
    }
    parameters_.push_back(std::move(parameter));
}

AnimatorController& AnimatorController::addBool(std::string name, bool initial) {
    addParameter({std::move(name), ParameterType::Bool, initial});
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    addParameter({std::move(name), ParameterType::Trigger, false});
    return *this;
}

AnimatorController& AnimatorController::addState(State state) {
    if (state.name.empty() || state.name == kAnyState) {
        throw std::invalid_argument("a state needs a name other than " + inQuotes(kAnyState));
    }
    // A speed of exactly 0 is allowed.
    if (state.speed < 0.0f || state.speed > kMostSpeed) {
        throw std::invalid_argument("state " + inQuotes(state.name) + ": speed must be from 0 to " +
                                    std::to_string(static_cast<int>(kMostSpeed)));
    }
    checkClip(state.clip);
    const int index = static_cast<int>(states_.size());
    if (!stateIndex_.emplace(state.name, index).second) {
        throw std::invalid_argument("state " + inQuotes(state.name) + " is named twice");
    }
    states_.push_back(std::move(state));
    // Keeps one route list per state, at the same index as the state, even for a state that no
    // transition leaves. addTransition() and routesFrom() index by that rule.
    routesFrom_.emplace_back();
    if (defaultState_ < 0) {
        defaultState_ = index;
    }
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string_view name) {
    defaultState_ = requireState(name);
    return *this;
}

AnimatorController& AnimatorController::addTransition(const Transition& transition) {
    const bool fromAny = transition.from == kAnyState;
    // The -1 is never used as an index: an any-state transition goes to its own list below.
    const int from = fromAny ? -1 : requireState(transition.from);
    if (transition.toSelf && !fromAny) {
        throw std::invalid_argument("toSelf is for transitions from " + inQuotes(kAnyState));
    }
    // The any-state name is refused here as a target, since addState() lets no state have it.
    Route route{requireState(transition.to), {}, transition.exitTime, transition.toSelf};
    for (const Condition& condition : transition.conditions) {
        const int parameter = findParameter(condition.parameter);
        if (parameter < 0) {
            throw std::invalid_argument("unknown parameter " + inQuotes(condition.parameter));
        }
        if (parameters_[static_cast<std::size_t>(parameter)].type == ParameterType::Trigger &&
            !condition.value) {
            throw std::invalid_argument("trigger " + inQuotes(condition.parameter) +
                                        " can only be waited for while it is set (true)");
        }
        // The route joins its list only once every condition has resolved, so a throw partway
        // leaves the controller unchanged. Routes keep the order in which they were added.
        route.checks.push_back({parameter, condition.value});
    }
    (fromAny ? anyStateRoutes_ : routesFrom_[static_cast<std::size_t>(from)])
        .push_back(std::move(route));
    return *this;
}

int AnimatorController::findState(std::string_view name) const {
    const auto found = stateIndex_.find(name);
    return found == stateIndex_.end() ? -1 : found->second;
}

int AnimatorController::findParameter(std::string_view name) const {
    const auto found = parameterIndex_.find(name);
    return found == parameterIndex_.end() ? -1 : found->second;
}

int AnimatorController::requireState(std::string_view name) const {
    const int index = findState(name);
    if (index < 0) {
        throw std::invalid_argument("unknown state " + inQuotes(name));
    }
    return index;
}

AnimatorController AnimatorController::fromJson(const nlohmann::json& data,
                                                std::string_view sourceName,
                                                SpriteLibrary& sprites) {
    const AnimatorJsonField root(data, sourceName);
    AnimatorController c;
    if (root.has("bools")) {
        // The JSON library keeps object members sorted by key, so bools are numbered by name and
        // not by their place in the file: "run" then "jump" gives jump 0 and run 1. Triggers
        // follow in list order.
        for (const auto& member : root["bools"].members()) {
            const std::string& name = member.first;
            const bool value = member.second.flag();
            member.second.within([&] { c.addBool(name, value); });
        }
    }
    if (root.has("triggers")) {
        const AnimatorJsonField triggers = root["triggers"];
        for (std::size_t i = 0; i < triggers.size(); ++i) {
            const std::string name = triggers.at(i).text();
            triggers.at(i).within([&] { c.addTrigger(name); });
        }
    }
    const std::string topSheet = root.textOr("sheet", "");
    const AnimatorJsonField states = root["states"];
    if (states.size() == 0) {
        states.fail("expected at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        State state = readState(states.at(i), topSheet, sprites);
        // Only the controller's own complaint needs the field's name added; errors from
        // readState() already carry it.
        states.at(i).within([&] { c.addState(std::move(state)); });
    }
    // Required in a file, though adding the first state has already set a default. It can be
    // resolved only after the states are in.
    const AnimatorJsonField defaultState = root["defaultState"];
    const std::string defaultName = defaultState.text();
    defaultState.within([&] { c.setDefaultState(defaultName); });
    if (root.has("transitions")) {
        const AnimatorJsonField transitions = root["transitions"];
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const Transition transition = readTransition(transitions.at(i));
            transitions.at(i).within([&] { c.addTransition(transition); });
        }
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view file,
                                                                   SpriteLibrary& sprites) {
    // An empty file gives no bytes, just as an absent one does, so it too ends as "not found".
    const std::optional<nlohmann::json> data = AnimatorJsonField::readAsset(file);
    if (!data) {
        throw std::runtime_error(std::string(file) + ": not found");
    }
    return std::make_shared<const AnimatorController>(fromJson(*data, file, sprites));
}

} // namespace sky
