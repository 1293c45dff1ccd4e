#include "platform/frame_pacer.hpp"

#include <chrono>
#include <thread>

namespace sky {

FramePacer::Clock FramePacer::steadyClock() {
    return {[] {
                return std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            },
            [](double seconds) {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            }};
}

FramePacer FramePacer::forRun(const RunOptions& options, int refreshRate, Clock clock) {
    if (options.headless || options.replayPath) {
        return FramePacer(0.0, std::move(clock));
    }
    const int rate = refreshRate > 0 ? refreshRate : kUnknownRefreshRate;
    return FramePacer(1.0 / static_cast<double>(rate), std::move(clock));
}

void FramePacer::framePresented() {
    if (!paces()) {
        return;
    }
    // Counted from the last present, not on a schedule of its own: a present that waits for the
    // display's vsync lands on the display's clock, and a schedule drifting against it would
    // sleep past a vsync now and then.
    if (lastPresent_) {
        const double left = *lastPresent_ + period_ - clock_.now();
        if (left > 0.0) {
            clock_.sleep(left);
        }
    }
    lastPresent_ = clock_.now();
}

} // namespace sky
