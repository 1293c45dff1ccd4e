#pragma once

#include <cstddef>
#include <vector>

namespace sky {

class Voice;

// A mono buffer voices are summed into. A looping bus wraps what runs past its end onto its
// start, so release and echo tails carry across the seam of a music loop.
class MixBus {
public:
    MixBus(std::size_t frames, bool loops);

    // Plays the voice to its end from `startFrame`; false when a bus that does not loop cut it.
    bool play(Voice& voice, std::size_t startFrame);
    void mixIn(const MixBus& other, float gain);

    // Runs a stateful filter over every sample. A loop is run twice and the second pass kept,
    // so the filter enters the seam with the state the loop's end leaves it in.
    template <typename Step> void process(Step&& step) {
        if (loops_) {
            for (float sample : samples_) {
                step(sample);
            }
        }
        for (float& sample : samples_) {
            sample = step(sample);
        }
    }

    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    bool loops_;
};

} // namespace sky
