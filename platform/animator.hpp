#pragma once

#include "platform/animator_controller.hpp"
#include "platform/component.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class AnimationTarget;

// Runs an AnimatorController on its object: each frame takes at most one transition, advances
// the current clip, then shows the clip's frame and alpha on the object's AnimationTarget (a
// sprite renderer or a UI image). Without a target it only keeps its state.
class Animator : public Component {
public:
    // A new controller starts over: parameters at their initial values, the default state.
    std::shared_ptr<const AnimatorController> controller;
    bool unscaledTime = false; // for menus and pauses: runs on while the time scale is 0

    // Unknown names, or a bool used as a trigger and the reverse, throw std::invalid_argument.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Stays set until a transition waiting for it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;

    const std::string& currentState() const; // empty without a controller
    // True while the current state's clip plays once and has not reached its end yet; a clip
    // that loops never ends, and neither does one that never started.
    bool playingOnce() const;
    // Enters the state, restarting its clip even when it is the current one.
    void Play(std::string_view state);

    void awake() override;
    void start() override;
    void update() override;

private:
    bool bound() const { return bound_ == controller; }
    void bind();
    [[noreturn]] void reject(std::string_view problem, std::string_view name) const;
    int parameter(std::string_view name, AnimatorController::ParameterType type) const;
    bool passes(const AnimatorController::Route& route) const;
    void takeTransition();
    void enter(int state);
    void showPose();

    AnimationTarget* target_ = nullptr;
    std::shared_ptr<const AnimatorController> bound_;
    std::vector<bool> values_;
    int state_ = -1;
    double stateTime_ = 0.0; // seconds into the current clip, speed applied
};

} // namespace sky
