#pragma once

#include <string>

namespace sky {
class World;
struct RunOptions;
} // namespace sky

namespace sky::scenes {

// Makes the game's scenes known to the world, prepares the saved progress for this run (the
// first-run reset, a level asked for on the command line) and names the scene to open with.
std::string setUpGame(World& world, const RunOptions& options);

} // namespace sky::scenes
