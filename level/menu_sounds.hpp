#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

namespace sky {

class AudioSource;

// The menu's button and card-purchase cues; the menu components hold a reference to it.
// Silent unless "Sound" is exactly 1.
class MenuSounds : public Component {
public:
    ClipId buttonClip;
    ClipId buyCardClip;

    void button();
    void buyCard();

    void start() override;

private:
    AudioSource* audioPlayer = nullptr;
};

} // namespace sky
