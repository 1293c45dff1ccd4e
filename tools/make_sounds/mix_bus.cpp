/*
 * Sums voices sample by sample into a fixed-length buffer and adds one buffer to another at a
 * given gain.
 */
#include "tools/make_sounds/mix_bus.hpp"

#include "tools/make_sounds/voice.hpp"

namespace sky {

MixBus::MixBus(std::size_t frames, bool loops) : samples_(frames, 0.0f), loops_(loops) {}

bool MixBus::play(Voice& voice, std::size_t startFrame) {
    std::size_t frame = startFrame;
    while (!voice.finished()) {
        const float sample = voice.next();
        // Checked only once another sample is due, so a voice ending exactly on the last frame
        // does not count as cut.
        if (frame >= samples_.size()) {
            if (!loops_) {
                return false;
            }
            frame %= samples_.size();
        }
        samples_[frame++] += sample;
    }
    return true;
}

void MixBus::mixIn(const MixBus& other, float gain) {
    for (std::size_t i = 0; i < samples_.size() && i < other.samples_.size(); ++i) {
        samples_[i] += other.samples_[i] * gain;
    }
}

} // namespace sky
