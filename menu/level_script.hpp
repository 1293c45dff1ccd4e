#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <string>
#include <vector>

namespace sky {

class Image;
class Text;

// Levels are numbered from 0 inside the game; players count them from 1.
std::string levelLabel(int level);

// A level button: its flame and chest slots and its label stay exactly as opaque as the button's
// own image, so whatever dims the button carries them along. The label and the filled slots are
// white; the empty slots are a dim shade of the same picture, so one flame reads apart from two.
class LevelScript : public Component {
public:
    static constexpr Color kEmptySlot{0.36f, 0.33f, 0.5f, 1.0f}; // alpha times the button's

    std::vector<GameObject*> flameList; // three flame icons in display order, each with an Image
    std::vector<GameObject*> chestList; // three chest icons in display order, each with an Image
    Text* text = nullptr;
    GameObject* slotPlate = nullptr; // behind the slots, shown with them; may be absent
    // The best results saved for the level: the first this many slots of each row are filled.
    int flamesFilled = 0;
    int chestsFilled = 0;

    void start() override;
    void update() override;

private:
    std::vector<Image*> collectablesImages; // flame and chest images alternate
};

} // namespace sky
