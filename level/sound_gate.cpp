/*
 * Decides whether a cue may sound and which clip it uses. The gated functions check the source and
 * the switch first; playRandomCue checks neither switch, so callers that use it directly bypass
 * the gate.
 */
#include "level/sound_gate.hpp"

#include "platform/audio_source.hpp"
#include "platform/preferences.hpp"
#include "platform/world.hpp"
#include "progress/progress_keys.hpp"

namespace sky {
namespace {

constexpr int kSoundOn = 1;

bool gateOpen(const AudioSource* source) {
    // The source is tested first because the world is reached through it.
    return source && soundCuesOn(source->world());
}

} // namespace

bool soundCuesOn(const World& world) {
    return world.hasPrefs() && world.prefs().GetInt(progress::kSound) == kSoundOn;
}

void playRandomCue(AudioSource* source, const std::vector<ClipId>& clips) {
    if (!source || clips.empty()) {
        return;
    }
    // Relies on range excluding its upper bound: three clips need an index of 0, 1 or 2.
    const int index = source->world().random().range(0, static_cast<int>(clips.size()));
    source->Play(clips[static_cast<std::size_t>(index)]);
}

void playGatedCue(AudioSource* source, ClipId clip) {
    if (gateOpen(source)) {
        source->Play(clip);
    }
}

void playGatedRandomCue(AudioSource* source, const std::vector<ClipId>& clips) {
    if (gateOpen(source)) {
        playRandomCue(source, clips);
    }
}

} // namespace sky
