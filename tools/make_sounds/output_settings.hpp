#pragma once

#include "tools/make_sounds/setting.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky {

// What every cue and song sets about its output: level, sample rate, noise seed and echo.
struct OutputSettings {
    double gain = 0.0;
    double rate = 0.0;
    double seed = 0.0;
    double delay = 0.0;
    double feedback = 0.3;
    double tone = 3000.0;

    // The seed starts from the sound's name, so two sounds never share their noise by accident.
    OutputSettings(const std::string& name, int defaultRate);

    // Sets the field a setting names; false when the key is none of these.
    bool apply(const Setting& setting);

    int sampleRate() const { return static_cast<int>(rate); }
    std::uint32_t voiceSeed(std::size_t voiceIndex) const;
};

} // namespace sky
