/*
 * Step owns a coroutine frame, and its promise tells whoever resumes it what to wait for. A
 * co_await on a function such as Wait suspends the coroutine and copies the request from a
 * WaitAwaiter into the promise. The resumer reads it there and decides when to continue.
 */
#pragma once
// Step functions: timed sequences written as C++ coroutines that run on the main thread.
//
//   cf::Step Door::OpenSlowly() {
//       co_await cf::Wait(2.0f);        // scaled seconds
//       co_await cf::NextFrame();
//       co_await cf::Until([this] { return ready; });
//   }
//   ...  StartStep(OpenSlowly());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace cf {

enum class WaitKind : std::uint8_t { NextFrame, Scaled, Unscaled, EndOfFrame, PhysicsStep, Until };

class Step {
public:
    struct promise_type {
        WaitKind kind = WaitKind::NextFrame;
        double amount = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Step get_return_object() { return Step(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // The body does not start until the first resume, so objects passed by reference must
        // still exist then.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Keeps the frame after the body ends, so that done() and error can still be read. The
        // frame has to be destroyed explicitly.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // An exception ends the coroutine but does not leave resume(); the resumer has to look at
        // error.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Step() = default;
    explicit Step(Handle h) : h_(h) {}
    Step(Step&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Step& operator=(Step&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Step() {
        if (h_) h_.destroy();
    }
    // Gives up ownership: the caller must destroy the handle, and this Step is left empty.
    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> until;
    // Suspends even when the wait is already over, so Until with a true condition still gives up
    // control once.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Step::Handle h) {
        h.promise().kind = kind;
        h.promise().amount = amount;
        h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits n seconds of scaled game time; 0 (or less) resumes in the next frame.
inline detail::WaitAwaiter Wait(float seconds) { return {WaitKind::Scaled, seconds, {}}; }
inline detail::WaitAwaiter WaitUnscaled(float seconds) { return {WaitKind::Unscaled, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline detail::WaitAwaiter NextPhysicsStep() { return {WaitKind::PhysicsStep, 0, {}}; }
inline detail::WaitAwaiter Until(std::function<bool()> done) { return {WaitKind::Until, 0, std::move(done)}; }

// An id of 0 means no step.
struct StepHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace cf
