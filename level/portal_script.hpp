#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"

#include <string>

namespace sky {

class Animator;
class AudioSource;
class PlayerMovement;

// One of a pair of doors: the player walking into a ready one is carried to its partner with the
// camera, and both then refuse everyone for a while.
class PortalScript : public Component {
public:
    static constexpr float kCooldown = 3.0f; // game seconds both portals refuse after a use
    static constexpr const char* kTransparent = "Total transparent";

    PortalScript* reciver = nullptr;
    bool UseOnPortal = true;
    bool readyToUse = true;
    std::string name; // how the events name this portal
    ClipId useSound;

    void start() override;
    void onTriggerEnter(Collider2D& other) override;
    void onTriggerStay(Collider2D& other) override;
    void debugShapes(DebugShapes& shapes) const override;

private:
    // Entering and every physics step spent inside count alike: a player still standing in a
    // portal when it is ready again goes through it.
    void Use(Collider2D& other);
    Routine useDelay(GameObject::Id portal);

    Animator* blackScreenAnim = nullptr;
    PlayerMovement* player = nullptr;
    AudioSource* audioPlayer = nullptr;
};

} // namespace sky
