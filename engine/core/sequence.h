#pragma once
// Timed sequences: C++20 coroutines owned by the component that started them.
//
//   engine::Sequence Spawner::spawnAll() {
//       for (...) { spawnOne(); co_await engine::waitSeconds(delay); }
//   }
//   startSequence(spawnAll());
//
// The first step runs at once inside startSequence. Waits count scaled game time, so
// a time scale of 0 holds them. A sequence ends with its component, with its object
// (destroyed or deactivated) and with its scene. After every co_await, re-check the
// handles you use: the world may have changed while the sequence waited.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };

struct PendingWait {
    WaitKind kind = WaitKind::None;
    double amount = 0;
    std::function<bool()> until;
};

class Sequence {
public:
    struct promise_type {
        PendingWait wait;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_{};
};

namespace detail {
struct WaitAwaiter {
    PendingWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after `seconds` of scaled game time (never in the same frame, even for 0).
inline detail::WaitAwaiter waitSeconds(double seconds) { return {{WaitKind::Seconds, seconds, {}}}; }
// Resume after `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, seconds, {}}}; }
// Resume in the next frame, after its every-frame calls.
inline detail::WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
// Resume at the end of this frame, after rendering.
inline detail::WaitAwaiter waitEndOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Resume on the first frame on which `pred` holds (checked once a frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> pred) { return {{WaitKind::Until, 0, std::move(pred)}}; }

using SequenceId = uint64_t;

}  // namespace engine
