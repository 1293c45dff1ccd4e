#pragma once

#include <cstddef>
#include <vector>

namespace sky {

class MixBus;

// Repeats of a sound that fade by `feedback` each time and lose their top through `toneHertz`,
// so the echoes sit behind the dry sound instead of smearing it.
class Echo {
public:
    Echo(std::size_t delayFrames, double feedback, double toneHertz, int sampleRate);

    // Replaces what the bus holds with its echoes alone, to be mixed back in at some level.
    void apply(MixBus& bus);

private:
    std::vector<float> line_;
    double feedback_;
    double toneFactor_;
};

} // namespace sky
