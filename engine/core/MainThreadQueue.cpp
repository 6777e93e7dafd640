/*
 * Collects posted work under a lock and runs it in batches on the thread that calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Engine.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        if (queue.empty()) return 0;
        // Swapping lets the batch run unlocked, so work can itself call Post without deadlock;
        // that work lands in the emptied queue.
        running.swap(queue);
    }
    size_t n = running.size();
    for (auto& work : running) work();
    running.clear();
    return n;
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

void MainThread::Post(std::function<void()> work) {
    Engine::Current().mainThread.Post(std::move(work));
}

}  // namespace engine
