/*
 * Turns what a bus holds into its fading, darkened repeats by running it through a circular delay
 * line whose feedback passes a one-pole low-pass.
 */
#include "tools/make_sounds/echo.hpp"

#include "tools/make_sounds/mix_bus.hpp"

#include <cmath>
#include <numbers>

namespace sky {

Echo::Echo(std::size_t delayFrames, double feedback, double toneHertz, int sampleRate)
    : line_(delayFrames, 0.0f), feedback_(feedback),
      toneFactor_(1.0 - std::exp(-2.0 * std::numbers::pi * toneHertz / sampleRate)) {}

void Echo::apply(MixBus& bus) {
    // With no delay there is no slot to read and the modulo would divide by zero.
    if (line_.empty()) {
        bus.samples().assign(bus.samples().size(), 0.0f);
        return;
    }
    std::size_t at = 0;
    double toned = 0.0;
    bus.process([&](float input) {
        toned += toneFactor_ * (line_[at] - toned);
        line_[at] = static_cast<float>(input + toned * feedback_);
        at = (at + 1) % line_.size();
        return static_cast<float>(toned);
    });
}

} // namespace sky
