/*
 * Keeps suspended coroutines and resumes each once its wait is over. An awaiter stores a test in
 * the promise, and Advance checks the owner, runs that test and resumes the coroutine when it
 * passes. The scheduler owns the raw handles and destroys them when a coroutine finishes, loses
 * its owner or is stopped.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Engine.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle) handle.destroy();
}

void NextFrame::await_suspend(Coroutine::Handle h) {
    // A coroutine that suspends in frame 10, even before that frame's coroutine step, goes on in
    // frame 11.
    uint64_t frame = Engine::Current().time.frameCount;
    h.promise().ready = [frame] { return Engine::Current().time.frameCount > frame; };
}

void WaitSeconds::await_suspend(Coroutine::Handle h) {
    const TimeState& t = Engine::Current().time;
    if (unscaled) {
        double due = t.unscaledTime + seconds;
        h.promise().ready = [due] { return Engine::Current().time.unscaledTime >= due; };
    } else {
        double due = t.time + seconds;
        h.promise().ready = [due] { return Engine::Current().time.time >= due; };
    }
}

CoroutineScheduler::~CoroutineScheduler() { StopAll(nullptr); }

bool CoroutineScheduler::Advance(Running& r) {
    if (!r.owner) return false;
    auto& ready = r.handle.promise().ready;
    if (ready && !ready()) return true;
    // Cleared before resuming, because the coroutine may store its next wait while it runs.
    ready = nullptr;
    r.handle.resume();
    return !r.handle.done();
}

void CoroutineScheduler::Start(Ref<Object> owner, Coroutine coroutine) {
    Running r{owner, coroutine.Release()};
    if (!r.handle) return;
    if (!Advance(r)) {
        r.handle.destroy();
        return;
    }
    (resuming ? started : running).push_back(r);
}

void CoroutineScheduler::ResumeAll() {
    // While this is set, Start adds to the other list; in this one, a new coroutine would be
    // reached by the same pass.
    resuming = true;
    size_t kept = 0;
    for (size_t i = 0; i < running.size(); ++i) {
        Running r = running[i];
        if (Advance(r)) {
            running[kept++] = r;
        } else {
            r.handle.destroy();
        }
    }
    running.resize(kept);
    resuming = false;
    running.insert(running.end(), started.begin(), started.end());
    started.clear();
}

void CoroutineScheduler::StopAll(const Object* owner) {
    auto stop = [owner](std::vector<Running>& list) {
        size_t kept = 0;
        for (Running& r : list) {
            // A null owner matches everything, including coroutines whose owner has died.
            if (!owner || r.owner.Get() == owner) {
                r.handle.destroy();
            } else {
                list[kept++] = r;
            }
        }
        list.resize(kept);
    };
    stop(running);
    stop(started);
}

}  // namespace engine
