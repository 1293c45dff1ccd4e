#pragma once

#include "platform/component.hpp"
#include "platform/template.hpp"

namespace sky {

class Camera;
class GameManager;
class WorldSounds;

// A flame of the level: bobs in place until the player touches it, then plays its effect, is
// counted by the level manager and in the lifetime flames, and goes. Out of the camera's sight its
// bob goes on in its height alone: the flame is not moved, so its trigger costs the physics
// nothing, and it stands at that height again once it comes into sight.
class CollectableScript : public Component {
public:
    TemplateRef effect; // its animator has the trigger "Play"

    void start() override;
    void update() override;
    void onTriggerEnter(Collider2D& other) override;

private:
    void Bob();
    bool InSight() const;
    void PickUp();

    float speed = 0.65f;
    float yOffset = 0.175f;
    int direction = 1;
    float startPosition = 0.0f;
    float height = 0.0f;
    const Camera* camera = nullptr;
    GameManager* gameManager = nullptr;
    WorldSounds* sound = nullptr;
    bool animated = true;
};

} // namespace sky
