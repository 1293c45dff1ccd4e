#pragma once

#include "platform/game_time.hpp"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <vector>

namespace sky {

// co_await WaitSeconds{0.2f}: resume once that much scaled game time has passed (never in the
// frame that started the wait; time scale 0 holds it).
struct WaitSeconds {
    float seconds = 0.0f;
};
// co_await NextFrame{}: resume in the next frame's routine phase.
struct NextFrame {};

// A delay routine: a member function (or free function taking its parameters by value) that
// returns Routine. Capturing lambdas must not be routines: their captures die with the closure.
class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        std::suspend_always await_transform(WaitSeconds wait) noexcept {
            waitSeconds = wait.seconds;
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            waitSeconds = 0.0;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }
    Handle release() noexcept {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Runs the routines of every scene object. An owner is a scene object's id; stopping an owner
// ends its routines, safely even when called from inside one of them.
class RoutineScheduler {
public:
    using OwnerId = std::uint64_t;

    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait.
    void start(OwnerId owner, Routine routine, const GameTime& time);
    // Resumes every routine whose wait has ended by this frame.
    void step(const GameTime& time);
    void stopOwner(OwnerId owner);
    void stopAll();
    std::size_t count() const;
    std::size_t countFor(OwnerId owner) const;

private:
    struct Entry {
        OwnerId owner;
        Routine::Handle handle;
        double wakeAt;
        std::int64_t suspendedFrame;
        bool stopped;
    };

    // Resumes entries_[index]; returns false when the routine has finished.
    bool resume(std::size_t index, const GameTime& time);
    void sweep();

    std::vector<Entry> entries_;
    int depth_ = 0;
};

} // namespace sky
