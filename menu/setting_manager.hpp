#pragma once

#include "platform/component.hpp"

namespace sky {

class MenuSounds;
class Text;

// The settings screen's music and sound switches with their labels.
class SettingManager : public Component {
public:
    GameObject* Music = nullptr; // the menu's music object; active while music is on
    Text* musicText = nullptr;
    MenuSounds* sound = nullptr;
    Text* soundText = nullptr;

    void MusicManager();
    void SoundManager();

    void start() override;

private:
    void showMusic(bool on);
    void showSound(bool on);
};

} // namespace sky
