#pragma once

#include "platform/component.hpp"

#include <vector>

namespace sky {

// Keeps level 0 playable and shows, on every level button, the best flames and chests saved for
// its level.
class DataManager : public Component {
public:
    bool run = true;
    std::vector<GameObject*> levels; // entry L is the button of level L, each with a LevelScript

    void ReadScore();

    void start() override;
};

} // namespace sky
