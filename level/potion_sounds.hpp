#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

#include <vector>

namespace sky {

class AudioSource;

// The explosion of a thrown potion, on the object tagged "Potion sounds". It sounds whatever
// the "Sound" switch says.
class PotionSounds : public Component {
public:
    std::vector<ClipId> clips;

    void play();

    void start() override;

private:
    AudioSource* source = nullptr;
};

} // namespace sky
