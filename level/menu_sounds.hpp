#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

namespace sky {

class AudioSource;

// The menu's button, card-purchase and refusal cues; the menu components hold a reference to it.
// Silent unless "Sound" is exactly 1.
class MenuSounds : public Component {
public:
    ClipId buttonClip;
    ClipId buyCardClip;
    ClipId refuseClip;

    void button();
    void buyCard();
    void refuse();

    void start() override;

private:
    AudioSource* audioPlayer = nullptr;
};

} // namespace sky
