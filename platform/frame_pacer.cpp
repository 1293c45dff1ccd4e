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
    const double now = clock_.now();
    if (nextFrame_ && now < *nextFrame_) {
        clock_.sleep(*nextFrame_ - now);
        *nextFrame_ += period_;
        return;
    }
    nextFrame_ = now + period_;
}

} // namespace sky
