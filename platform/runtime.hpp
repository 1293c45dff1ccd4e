#pragma once

#include "platform/run_options.hpp"

#include <functional>
#include <string>

namespace sky {

class World;

// One run of the game: sets up the window or the headless stand-ins, the store, sound and
// input, then runs frames until the player quits, the replay ends or the time limit is met.
class Runtime {
public:
    explicit Runtime(RunOptions options) : options_(std::move(options)) {}

    // setUp makes the game's scenes known to the world and names the first one to load. Returns
    // the process's exit status.
    int run(const std::function<std::string(World&, const RunOptions&)>& setUp);

private:
    RunOptions options_;
};

} // namespace sky
