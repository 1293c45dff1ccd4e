#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

#include <vector>

namespace sky {

class AudioSource;

// The player's cues, on the object tagged "Player sounds". Silent unless "Sound" is exactly 1.
class SoundManager : public Component {
public:
    std::vector<ClipId> jumpClips;
    std::vector<ClipId> attackClips;
    std::vector<ClipId> hurtClips;
    ClipId throwPotionClip;

    void jump();
    void attack();
    void hurt();
    void throwPotion();

    void start() override;

private:
    AudioSource* audioPlayer = nullptr;
};

} // namespace sky
