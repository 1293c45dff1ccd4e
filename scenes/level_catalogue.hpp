#pragma once

#include "platform/template.hpp"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sky {
class World;
}

namespace sky::scenes {

// The levels as templates for the level manager, one per entry of the level list (or the one
// file given), each read and built from its map when it is spawned, so a broken level fails
// there, where the manager can fall back.
std::vector<TemplateRef> levelTemplates(World& world, const std::optional<std::string>& levelFile,
                                        int groundLayer);

// `skyvale --check-levels [FILE...]`: the files given, or every listed level when none is,
// against the game's prefabs.
int checkLevelsCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

// A level file given on the command line, checked before anything starts: the reason it cannot
// be played, or nothing.
std::optional<std::string> levelFileProblem(const std::string& path);

// A level number given on the command line: why the list has no map for it, or nothing.
std::optional<std::string> levelNumberProblem(int level);

} // namespace sky::scenes
