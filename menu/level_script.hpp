#pragma once

#include "platform/component.hpp"

#include <vector>

namespace sky {

class Image;
class Text;

// A level button: its flame and chest icons and its label stay white and exactly as opaque as
// the button's own image, so whatever dims the button carries them along.
class LevelScript : public Component {
public:
    std::vector<GameObject*> flameList; // three flame icons in display order, each with an Image
    std::vector<GameObject*> chestList; // three chest icons in display order, each with an Image
    Text* text = nullptr;

    void start() override;
    void update() override;

private:
    std::vector<Image*> collectablesImages;
};

} // namespace sky
