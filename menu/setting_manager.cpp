#include "menu/setting_manager.hpp"

#include "level/menu_sounds.hpp"
#include "platform/game_object.hpp"
#include "platform/preferences.hpp"
#include "platform/text.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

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
