#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// How a scripted fake answers: after a number of frames (on the main thread), when the test asks, from a
// worker thread, or never. Answers still pending when the fake goes away are dropped.
class FakeDelivery {
  public:
    enum class Mode { AfterFrames, OnDemand, WorkerThread, Never };

    FakeDelivery() = default;
    ~FakeDelivery();
    FakeDelivery(const FakeDelivery&) = delete;
    FakeDelivery& operator=(const FakeDelivery&) = delete;

    Mode mode = Mode::AfterFrames;
    int frames = 1;  // AfterFrames: the answer runs at the start of that many frames later (1: the next)

    void Send(std::function<void()> answer);
    // OnDemand: runs the held answers on the calling thread, oldest first; returns how many ran.
    int DeliverHeld();
    int heldCount() const;
    // Waits for every worker answer sent so far.
    void JoinWorkers();

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    mutable std::mutex m_;
    std::vector<std::function<void()>> held_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
