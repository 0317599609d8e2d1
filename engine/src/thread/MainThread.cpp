/*
 * Queues functions from any thread and runs them, in the order posted, on the thread that calls
 * Drain. A mutex guards the queue; the main thread's id is a separate atomic, first set during
 * static initialisation and changed by BindToCurrentThread.
 */
#include "engine/thread/MainThread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Barrier.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
std::atomic<std::thread::id> mainId{std::this_thread::get_id()};
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(fn));
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == mainId.load(); }

void MainThread::BindToCurrentThread() {
    mainId = std::this_thread::get_id();
    Debug::SetMainThread(mainId.load());
}

void MainThread::Drain() {
    {
        // Most frames nothing was posted: no batch to make (an empty deque still allocates).
        std::lock_guard lock(queueMutex);
        if (queue.empty()) return;
    }
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        batch.swap(queue);
    }
    // Runs without the lock, so a function may post again without deadlock; what it posts waits
    // for the next Drain.
    for (auto& fn : batch) Guarded("MainThread::Post", fn);
}

void MainThread::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

}  // namespace engine
