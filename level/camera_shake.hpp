#pragma once

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/routine.hpp"

namespace sky {

// Shakes the main camera for hit reactions. The caller starts the routine on itself, so a
// shake ends with the object that asked for it.
class CameraShake : public Component {
public:
    // A new shake, not yet running: each frame it puts the camera within `magnitude` of where it
    // stood when the shake began, and puts it back there after `duration` seconds of game time.
    // With the camera shake switched off in the settings it does nothing.
    Routine Shake(float duration, float magnitude);

private:
    // Reaches the camera by id each step: the routine lives on another object than the camera.
    static Routine shakeCamera(World& world, GameObject::Id camera, float duration,
                               float magnitude);
};

} // namespace sky
