#include "platform/routine.hpp"

#include <algorithm>

namespace sky {
namespace {

// Summed frame times drift by far less than this; a wait ends on the frame it was meant to.
constexpr double kWaitEpsilon = 1e-6;

} // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) {
        e.handle.destroy();
    }
}

bool RoutineScheduler::resume(std::size_t index, const GameTime& time) {
    Routine::Handle handle = entries_[index].handle;
    ++depth_;
    handle.resume();
    --depth_;
    // The vector may have grown while the routine ran.
    Entry& entry = entries_[index];
    if (std::exception_ptr error = handle.promise().error) {
        entry.stopped = true;
        handle.promise().error = nullptr;
        sweep();
        std::rethrow_exception(error);
    }
    if (handle.done()) {
        entry.stopped = true;
        return false;
    }
    entry.wakeAt = time.time + handle.promise().waitSeconds;
    entry.suspendedFrame = time.frameCount;
    return true;
}

void RoutineScheduler::start(OwnerId owner, Routine routine, const GameTime& time) {
    entries_.push_back({owner, routine.release(), 0.0, time.frameCount, false});
    resume(entries_.size() - 1, time);
    sweep();
}

void RoutineScheduler::step(const GameTime& time) {
    // Routines started during this pass were already run up to their first wait.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (e.stopped || e.suspendedFrame >= time.frameCount ||
            time.time + kWaitEpsilon < e.wakeAt) {
            continue;
        }
        resume(i, time);
    }
    sweep();
}

void RoutineScheduler::stopOwner(OwnerId owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) {
            e.stopped = true;
        }
    }
    sweep();
}

void RoutineScheduler::stopAll() {
    for (Entry& e : entries_) {
        e.stopped = true;
    }
    sweep();
}

void RoutineScheduler::sweep() {
    // A running routine's frame must outlive its own resume call.
    if (depth_ > 0) {
        return;
    }
    std::erase_if(entries_, [](Entry& e) {
        if (e.stopped) {
            e.handle.destroy();
        }
        return e.stopped;
    });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.stopped; }));
}

std::size_t RoutineScheduler::countFor(OwnerId owner) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [owner](const Entry& e) { return !e.stopped && e.owner == owner; }));
}

} // namespace sky
