/*
 * Runs the answers of the fake SDKs at a chosen time: after a number of main-thread posts, when
 * the test asks, on a thread of their own, or not at all. The lock guards only the lists, never a
 * running answer.
 */
#include "platform/FakeDelivery.h"

#include "engine/thread/MainThread.h"

namespace platform {
namespace {

void Countdown(std::weak_ptr<int> alive, int left, std::function<void()> answer) {
    // With `left` 3 the answer runs in the third post; 1 or less still takes one post, so it never
    // runs inside Send.
    engine::MainThread::Post([alive, left, answer = std::move(answer)]() mutable {
        if (alive.expired()) return;
        if (left <= 1) answer();
        else Countdown(alive, left - 1, std::move(answer));
    });
}

}  // namespace

FakeDelivery::~FakeDelivery() { JoinWorkers(); }

void FakeDelivery::Send(std::function<void()> answer) {
    switch (mode) {
        case Mode::AfterFrames:
            Countdown(alive_, frames, std::move(answer));
            return;
        case Mode::OnDemand: {
            std::lock_guard lock(m_);
            held_.push_back(std::move(answer));
            return;
        }
        case Mode::WorkerThread: {
            std::lock_guard lock(m_);
            workers_.emplace_back(std::move(answer));
            return;
        }
        case Mode::Never:
            return;
    }
}

int FakeDelivery::DeliverHeld() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_);
        // Swapping the list out lets an answer call Send again; what it adds waits for the next
        // delivery.
        batch.swap(held_);
    }
    for (auto& answer : batch) answer();
    return static_cast<int>(batch.size());
}

int FakeDelivery::heldCount() const {
    std::lock_guard lock(m_);
    return static_cast<int>(held_.size());
}

void FakeDelivery::JoinWorkers() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(m_);
        running.swap(workers_);
    }
    // Joined without the lock, because a running answer may need it to call Send.
    for (auto& t : running)
        if (t.joinable()) t.join();
}

}  // namespace platform
