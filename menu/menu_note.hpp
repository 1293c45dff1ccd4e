#pragma once

#include "platform/component.hpp"

#include <optional>
#include <string>

namespace sky {

class World;

// What the game scene tells the menu when it sends the player back there: why the level asked
// for could not be played, or that the last level is won. It lives on an object kept across the
// load, and the menu takes it once.
class MenuNote : public Component {
public:
    enum class Kind { LevelRefused, GameDone };

    Kind kind = Kind::LevelRefused;
    std::string message;
};

struct MenuNoteText {
    MenuNote::Kind kind;
    std::string message;
};

void leaveMenuNote(World& world, MenuNote::Kind kind, std::string message);
// The note left for this visit, gone from the world once taken.
std::optional<MenuNoteText> takeMenuNote(World& world);

} // namespace sky
