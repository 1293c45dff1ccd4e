#include "menu/setting_manager.hpp"

#include "level/menu_sounds.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"
#include "progress/saved_settings.hpp"

namespace sky {
namespace {

constexpr int kOn = 1;
constexpr int kOff = 0;

// A switch flips only from exactly on; any other stored value counts as off for the flip, so
// the press writes on.
int flipped(int stored) {
    return stored == kOn ? kOff : kOn;
}

} // namespace

void SettingManager::start() {
    Preferences& prefs = world().prefs();
    showMusic(prefs.GetInt(progress::kMusic) != kOff);
    showSound(prefs.GetInt(progress::kSound) != kOff);
    showComfort();
}

void SettingManager::MusicManager() {
    const int stored = world().prefs().GetInt(progress::kMusic);
    if (sound) {
        sound->button();
    }
    const int now = flipped(stored);
    world().prefs().SetInt(progress::kMusic, now);
    showMusic(now == kOn);
    world().events().emit("setting", {{"name", progress::kMusic}, {"value", now}});
}

void SettingManager::SoundManager() {
    const int stored = world().prefs().GetInt(progress::kSound);
    // The cue still hears the old value: a click when switching off, silence when switching on.
    if (sound) {
        sound->button();
    }
    const int now = flipped(stored);
    world().prefs().SetInt(progress::kSound, now);
    showSound(now == kOn);
    world().events().emit("setting", {{"name", progress::kSound}, {"value", now}});
}

void SettingManager::ShakeManager() {
    flipComfort(progress::kCameraShakeOff);
}

void SettingManager::FlashManager() {
    flipComfort(progress::kHitFlashOff);
}

void SettingManager::flipComfort(const char* offKey) {
    if (sound) {
        sound->button();
    }
    // The key says "off": any value but exactly 1 reads as on, so the press switches it off.
    const int now = flipped(world().prefs().GetInt(offKey));
    world().prefs().SetInt(offKey, now);
    showComfort();
    world().events().emit("setting", {{"name", offKey}, {"value", now}});
}

void SettingManager::showComfort() {
    const Preferences& prefs = world().prefs();
    if (shakeText) {
        shakeText->text = progress::cameraShakeOn(prefs) ? "Camera shake ON" : "Camera shake OFF";
    }
    if (flashText) {
        flashText->text = progress::hitFlashOn(prefs) ? "Hit flash ON" : "Hit flash OFF";
    }
}

void SettingManager::showMusic(bool on) {
    if (Music) {
        Music->setActive(on);
    }
    if (musicText) {
        musicText->text = on ? "Music ON" : "Music OFF";
    }
}

void SettingManager::showSound(bool on) {
    if (soundText) {
        soundText->text = on ? "Sound ON" : "Sound OFF";
    }
}

} // namespace sky
