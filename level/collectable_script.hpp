#pragma once

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/template.hpp"

namespace sky {

class GameManager;
class WorldSounds;

// A flame of the level: bobs in place until the player touches it, then plays its effect, is
// counted by the level manager and in the lifetime flames, and goes. Away from the player only its
// picture bobs: the flame stands still, so its trigger costs the physics nothing, and it takes up
// its picture's height as the player comes near.
class CollectableScript : public Component {
public:
    TemplateRef effect;            // its animator has the trigger "Play"
    GameObject* picture = nullptr; // drawn where the flame's bob has it

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void Bob();
    bool PlayerNear() const;
    void PickUp();

    float speed = 0.65f;
    float yOffset = 0.175f;
    int direction = 1;
    float startPosition = 0.0f;
    float height = 0.0f;
    Vec2 pictureOffset;
    GameObject::Id player = 0;
    GameManager* gameManager = nullptr;
    WorldSounds* sound = nullptr;
    bool animated = true;
};

} // namespace sky
