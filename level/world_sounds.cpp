/*
 * Maps pick-up and chest events to clips on one source found at start, all through the sound gate.
 */
#include "level/world_sounds.hpp"

#include "level/sound_gate.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"

namespace sky {

void WorldSounds::start() {
    player = getComponent<AudioSource>();
}

void WorldSounds::coin(const std::string& type) {
    // Compares the text itself, so case counts: "Coin" matches no branch and stays silent.
    if (type == kCoin) {
        playGatedCue(player, coinsClip);
    } else if (type == kGem) {
        playGatedCue(player, gemsClip);
    } else if (type == kFlame) {
        playGatedCue(player, flameClip);
    }
}

void WorldSounds::heart() {
    playGatedCue(player, pickUpHeart);
}

void WorldSounds::potion() {
    playGatedCue(player, pickUpPotion);
}

void WorldSounds::chest() {
    playGatedCue(player, openChest);
}

} // namespace sky
