/*
 * Plays the player's cues through one source found at start. Jumps, attacks and hurts draw from
 * lists, a throw has one fixed clip, and all pass the sound gate.
 */
#include "level/sound_manager.hpp"

#include "level/sound_gate.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"

namespace sky {

void SoundManager::start() {
    audioPlayer = getComponent<AudioSource>();
}

void SoundManager::jump() {
    playGatedRandomCue(audioPlayer, jumpClips);
}

void SoundManager::attack() {
    playGatedRandomCue(audioPlayer, attackClips);
}

void SoundManager::hurt() {
    playGatedRandomCue(audioPlayer, hurtClips);
}

void SoundManager::throwPotion() {
    playGatedCue(audioPlayer, throwPotionClip);
}

} // namespace sky
