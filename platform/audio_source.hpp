#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

namespace sky {

// Plays one clip at a time on its own channel: playing again cuts the last one off. Silent,
// but still keeping time, where the world has no sound device.
class AudioSource : public Component {
public:
    ClipId clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Play(ClipId other);
    void Stop();
    bool isPlaying() const;

    void awake() override;
    void onDisable() override { Stop(); }
    void onDestroy() override;

private:
    static constexpr int kNoSource = -1;
    int source_ = kNoSource;
};

} // namespace sky
