#pragma once

#include "platform/component.hpp"

namespace sky {

class Rigidbody2D;

// `--trace-player N`: the player's position and velocity as a "player" event every N frames, so
// a replay can be written against where the player is instead of by trial.
class PlayerTrace : public Component {
public:
    int everyFrames = 1;

    void start() override;
    void lateUpdate() override;

private:
    Rigidbody2D* body_ = nullptr;
};

} // namespace sky
