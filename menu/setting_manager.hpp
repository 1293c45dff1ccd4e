#pragma once

#include "platform/component.hpp"

namespace sky {

class MenuSounds;
class Text;

// The settings screen's switches with their labels: music and sound, and for players whom they
// trouble the camera shake and the white hit flash.
class SettingManager : public Component {
public:
    GameObject* Music = nullptr; // the menu's music object; active while music is on
    Text* musicText = nullptr;
    MenuSounds* sound = nullptr;
    Text* soundText = nullptr;
    Text* shakeText = nullptr;
    Text* flashText = nullptr;

    void MusicManager();
    void SoundManager();
    void ShakeManager();
    void FlashManager();

    void start() override;

private:
    void showMusic(bool on);
    void showSound(bool on);
    void showComfort();
    // Flips a comfort switch, kept as its "off" key.
    void flipComfort(const char* offKey);
};

} // namespace sky
