/*
 * Plays the menu's cues through one source looked up at start; until then, or with the switch off,
 * playGatedCue drops the call.
 */
#include "level/menu_sounds.hpp"

#include "level/sound_gate.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"

namespace sky {

void MenuSounds::start() {
    audioPlayer = getComponent<AudioSource>();
}

void MenuSounds::button() {
    playGatedCue(audioPlayer, buttonClip);
}

void MenuSounds::buyCard() {
    playGatedCue(audioPlayer, buyCardClip);
}

void MenuSounds::refuse() {
    playGatedCue(audioPlayer, refuseClip);
}

} // namespace sky
