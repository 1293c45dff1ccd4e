/*
 * Keeps a song playing: the source is looked up once at start, then polled each update, and a
 * stopped source or one without a clip draws again from Songs.
 */
#include "level/game_music.hpp"

#include "level/sound_gate.hpp"
#include "platform/audio_source.hpp"
#include "platform/game_object.hpp"

namespace sky {

void GameMusic::start() {
    audioSource = getComponent<AudioSource>();
    selectMusic();
}

void GameMusic::update() {
    if (!audioSource) {
        return;
    }
    if (!audioSource->isPlaying()) {
        selectMusic();
    }
    if (audioSource->clip == ClipId{}) {
        selectMusic();
    }
}

void GameMusic::selectMusic() {
    playRandomCue(audioSource, Songs);
}

} // namespace sky
