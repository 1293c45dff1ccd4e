#pragma once

#include "platform/component.hpp"
#include "platform/template.hpp"

namespace sky {

class GameManager;
class WorldSounds;

// A flame of the level: bobs in place until the player touches it, then plays its effect, is
// counted by the level manager and in the lifetime flames, and goes.
class CollectableScript : public Component {
public:
    TemplateRef effect; // its animator has the trigger "Play"

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void Bob();
    void PickUp();

    float speed = 0.65f;
    float yOffset = 0.175f;
    int direction = 1;
    float startPosition = 0.0f;
    GameManager* gameManager = nullptr;
    WorldSounds* sound = nullptr;
    bool animated = true;
};

} // namespace sky
