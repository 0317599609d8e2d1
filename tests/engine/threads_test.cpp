/*
 * Checks the queue that carries work from other threads to the main thread. Posted functions wait
 * until a frame drains them, run there in order and once, and a throw in one does not stop the
 * next. The tests therefore post first, join their workers, and then run a counted number of
 * frames to see which work has run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Threads : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(Threads, WorkPostedFromAnotherThreadRunsAtTheNextFrameOnTheMainThread) {
    const auto mainId = std::this_thread::get_id();
    EXPECT_TRUE(MainThread::IsMainThread());
    std::vector<int> order;
    std::vector<bool> onMain;
    // Starts as true, so the false expected later can come from the worker's own write and nothing
    // else.
    std::atomic<bool> workerSawMain{true};
    std::thread worker([&] {
        workerSawMain = MainThread::IsMainThread();
        for (int i = 0; i < 3; ++i)
            MainThread::Post([&, i] {
                order.push_back(i);
                onMain.push_back(std::this_thread::get_id() == mainId && MainThread::IsMainThread());
            });
    });
    worker.join();
    EXPECT_FALSE(workerSawMain);
    EXPECT_TRUE(order.empty());  // nothing runs before the frame
    rt.RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
    rt.RunFrames(1);
    EXPECT_EQ(order.size(), 3u);  // each once
}

TEST_F(Threads, PostsFromManyThreadsAllArriveAndWorkPostedWhileDrainingWaitsAFrame) {
    constexpr int kThreads = 4, kEach = 250;
    // A plain int is enough although four threads post: the increments run on the main thread
    // during the frame, 4 * 250 = 1000 of them.
    int total = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) MainThread::Post([&] { ++total; });
        });
    for (auto& w : workers) w.join();
    int nested = 0;
    // The outer function runs in the first frame and posts the inner one while the queue is being
    // drained, so the inner one has to wait for the second frame.
    MainThread::Post([&] { MainThread::Post([&] { ++nested; }); });
    rt.RunFrames(1);
    EXPECT_EQ(total, kThreads * kEach);
    EXPECT_EQ(nested, 0);
    rt.RunFrames(1);
    EXPECT_EQ(nested, 1);
}

TEST_F(Threads, ThrowingPostedWorkIsLoggedAndTheRestRuns) {
    test::LogCapture log;
    int after = 0;
    MainThread::Post([] { throw std::runtime_error("posted work failed"); });
    MainThread::Post([&] { ++after; });
    rt.RunFrames(2);
    EXPECT_EQ(after, 1);
    // Both frames were counted, so the exception did not break off the frame it was thrown in.
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_TRUE(log.Contains(LogType::Exception, "posted work failed"));
}

TEST(ThreadsAcrossRuntimes, WorkLeftFromAnEndedRuntimeNeverRunsInTheNextOne) {
    Debug::SetConsoleEcho(false);
    int stale = 0;
    {
        Runtime first;
        // No frame follows in this scope, so the work is still queued when the runtime ends.
        MainThread::Post([&] { ++stale; });
    }
    Runtime second;
    second.RunFrames(1);
    EXPECT_EQ(stale, 0);
}

}  // namespace
