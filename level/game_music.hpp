#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

#include <vector>

namespace sky {

class AudioSource;

// Background music on each scene's music object: a random song, and another when it ends.
// The "Music" switch turns the whole object on and off; switched on again, a new song starts.
class GameMusic : public Component {
public:
    std::vector<ClipId> Songs;

    void selectMusic();

    void start() override;
    void update() override;

private:
    AudioSource* audioSource = nullptr;
};

} // namespace sky
