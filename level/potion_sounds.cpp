/*
 * Plays a random clip through the source found at start, without asking the gate.
 */
#include "level/potion_sounds.hpp"

#include "level/sound_gate.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"

namespace sky {

void PotionSounds::start() {
    source = getComponent<AudioSource>();
}

void PotionSounds::play() {
    playRandomCue(source, clips);
}

} // namespace sky
