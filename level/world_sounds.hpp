#pragma once

#include "platform/audio_device.hpp"
#include "platform/component.hpp"

#include <string>

namespace sky {

class AudioSource;

// Pick-up and chest cues, on the object tagged "World sounds". Silent unless "Sound" is exactly 1.
class WorldSounds : public Component {
public:
    // The pick-up kinds that coin() tells apart.
    static constexpr const char* kCoin = "coin";
    static constexpr const char* kGem = "gem";
    static constexpr const char* kFlame = "flame";

    ClipId coinsClip;
    ClipId gemsClip;
    ClipId flameClip;
    ClipId pickUpHeart;
    ClipId pickUpPotion;
    ClipId openChest;

    // "coin", "gem" or "flame"; any other kind plays nothing.
    void coin(const std::string& type);
    void heart();
    void potion();
    void chest();

    void start() override;

private:
    AudioSource* player = nullptr;
};

} // namespace sky
