#pragma once
// Work handed to the main thread from other threads, drained at the start of every frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Any thread.
    void Post(std::function<void()> work);
    // Main thread: runs everything posted before this call, in posting order. Work posted while
    // draining runs at the next drain.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> queue;
    std::vector<std::function<void()>> running;
};

// Facade over the current engine's queue.
class MainThread {
public:
    static void Post(std::function<void()> work);
};

}  // namespace engine
