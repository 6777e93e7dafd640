#pragma once
// C++20 coroutines resumed by the engine once per frame (step 7), owned by an object: a
// coroutine whose owner died is dropped at its next resumption point without running further.
//
//   Coroutine Blink(Ref<SceneObject> self) {
//       co_await WaitSeconds(0.5);
//       co_await WaitUntil([&] { return request.Done(); });
//       co_await NextFrame();
//   }
//   Engine::Current().StartCoroutine(owner, Blink(owner));

#include "engine/core/Object.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <vector>

namespace engine {

class Coroutine {
public:
    struct promise_type {
        std::function<bool()> ready;  // the current wait; empty = run at the next resumption
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle(h) {}
    Coroutine(Coroutine&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    ~Coroutine();

    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

// Suspends until the predicate answers true (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Coroutine::Handle h) { h.promise().ready = std::move(predicate); }
    void await_resume() const {}
};

// Suspends until the next frame's coroutine step.
struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const {}
};

// Suspends for a duration of game time (scaled), or of unscaled time.
struct WaitSeconds {
    double seconds;
    bool unscaled = false;
    explicit WaitSeconds(double s, bool unscaledTime = false) : seconds(s), unscaled(unscaledTime) {}
    bool await_ready() const { return seconds <= 0; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const {}
};

class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the coroutine up to its first suspension now, then once per frame while it waits.
    void Start(Ref<Object> owner, Coroutine coroutine);
    // Step 7: resumes every coroutine whose wait is over.
    void ResumeAll();
    void StopAll(const Object* owner);
    size_t Count() const { return running.size(); }

private:
    struct Running {
        Ref<Object> owner;
        Coroutine::Handle handle;
    };
    bool Advance(Running& r);  // false when finished or dropped
    std::vector<Running> running;
    std::vector<Running> started;  // started during ResumeAll; joined afterwards
    bool resuming = false;
};

}  // namespace engine
