#pragma once

#include "platform/run_options.hpp"

#include <functional>
#include <optional>

namespace sky {

// Keeps a windowed game from drawing more often than its display shows frames, vsync or not:
// after each presented frame it sleeps what is left of the display's frame. It paces the wall
// clock only; game time moves by the frames' real lengths as before. Headless runs and replays
// play as fast as the machine can and never wait.
class FramePacer {
public:
    static constexpr int kUnknownRefreshRate = 60; // frames per second when the display says none

    // Seconds on a steady clock, and a sleep of that many seconds.
    struct Clock {
        std::function<double()> now;
        std::function<void(double)> sleep;
    };
    static Clock steadyClock();

    // refreshRate is the display's frames per second, 0 or less when unknown.
    static FramePacer forRun(const RunOptions& options, int refreshRate, Clock clock);

    // After a frame was presented: waits until a display's frame has passed since the last
    // present. A frame that ran late is not made up for; the next one counts from it.
    void framePresented();
    bool paces() const { return period_ > 0.0; }
    double period() const { return period_; }

private:
    FramePacer(double period, Clock clock) : period_(period), clock_(std::move(clock)) {}

    double period_; // seconds per displayed frame; 0 never waits
    Clock clock_;
    std::optional<double> lastPresent_;
};

} // namespace sky
