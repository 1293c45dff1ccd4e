#pragma once

#include "platform/component.hpp"
#include "platform/sprite.hpp"

#include <vector>

namespace sky {

// Keeps level 0 playable and shows, on every level button, whether its level is open and the
// best flames and chests saved for it.
class DataManager : public Component {
public:
    bool run = true;
    std::vector<GameObject*> levels; // entry L is the button of level L, each with a LevelScript
    // The button pictures of an open and a locked level; a locked one hides its label.
    Sprite openSprite;
    Sprite lockedSprite;

    void ReadScore();

    void start() override;
};

} // namespace sky
