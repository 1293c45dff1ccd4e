#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/routine.hpp"
#include "platform/template.hpp"

#include <vector>

namespace sky {

class GameManager;
class WorldSounds;

// Makes a chest, box, barrel or enemy break open and scatter items. The number of items is drawn
// at start; each item is chosen when it drops, where owned cards can swap in a life or a potion.
class DropScript : public Component {
public:
    int minItems = 1;
    int maxItems = 2; // exclusive
    std::vector<TemplateRef> loot;
    bool Chest = false;
    bool enemy = false;
    TemplateRef life;
    TemplateRef potion;
    // Heard from the object's own sound source when a box or barrel breaks; none by default.
    ClipId breakSound;

    void Drop();

    void start() override;

private:
    void DropItem();
    Routine addCollider(GameObject::Id item);

    int items = 0;
    GameManager* gameManager = nullptr;
    WorldSounds* audioPlayer = nullptr;
};

} // namespace sky
