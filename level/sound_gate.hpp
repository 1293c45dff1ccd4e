#pragma once

#include "platform/audio_device.hpp"

#include <vector>

namespace sky {

class AudioSource;
class World;

// The rules every cue player shares: the "Sound" switch and the random pick from a clip list.
// A cue restarts its player's own source, so it cuts off that player's last cue and no other.
// A player whose start has not run yet (no source) stays silent.

// True only when "Sound" holds exactly 1: an absent key, or a world without a store, is silent.
bool soundCuesOn(const World& world);

// An entry drawn with the world's shared generator; an empty list leaves the source as it was.
void playRandomCue(AudioSource* source, const std::vector<ClipId>& clips);
// Only while the "Sound" switch is on; when it is off, nothing is drawn either.
void playGatedCue(AudioSource* source, ClipId clip);
void playGatedRandomCue(AudioSource* source, const std::vector<ClipId>& clips);

} // namespace sky
