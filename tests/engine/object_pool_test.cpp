/*
 * Checks that ObjectPool reuses elements, counts them, limits how many idle ones it keeps and
 * survives a throwing callback. Most tests use a pool of ints whose callbacks write to a journal,
 * so the order of create, get, release and destroy can be compared as text. The last test pools
 * scene objects, where activation and destruction go through the engine and need frames to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/effects/ObjectPool.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Pools : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }

    // A pool of numbered elements that writes every callback into `journal`.
    ObjectPool<int> MakePool(bool collectionCheck = true, int maxSize = 10000) {
        // Elements are numbered 1, 2, 3 in the order they are made, across all pools of one test.
        // The callbacks hold `this`, so a pool must not outlive the fixture.
        return ObjectPool<int>([this] { ++made; journal.push_back("create " + std::to_string(made)); return made; },
                               [this](int e) { journal.push_back("get " + std::to_string(e)); },
                               [this](int e) { journal.push_back("release " + std::to_string(e)); },
                               [this](int e) { journal.push_back("destroy " + std::to_string(e)); },
                               collectionCheck, 10, maxSize);
    }
    struct Counts {
        int inactive, active, all;
        bool operator==(const Counts&) const = default;
    };
    static Counts Of(const ObjectPool<int>& p) { return {p.CountInactive(), p.CountActive(), p.CountAll()}; }

    int made = 0;
    std::vector<std::string> journal;
    Runtime rt;
};

TEST_F(Pools, CallbacksRunInOrderAndTheLastReleasedComesBackFirst) {
    auto pool = MakePool();
    int a = pool.Get();
    int b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // Idle elements form a stack: after 1 and 2 are released, Get returns 2. Clear then destroys
    // only 1, because 2 is in use again.
    EXPECT_EQ(pool.Get(), b);
    pool.Clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"create 1", "get 1", "create 2", "get 2", "release 1", "release 2",
                                                 "get 2", "destroy 1"}));
}

TEST_F(Pools, CountsFollowGetReleaseAndClear) {
    auto pool = MakePool();
    EXPECT_EQ(Of(pool), (Counts{0, 0, 0}));
    int a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(Of(pool), (Counts{0, 3, 3}));
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(Of(pool), (Counts{2, 1, 3}));
    pool.Get();  // reuses, makes nothing
    EXPECT_EQ(Of(pool), (Counts{1, 2, 3}));
    pool.Clear();  // only idle elements go; the two handed out stay counted
    EXPECT_EQ(Of(pool), (Counts{0, 2, 2}));
    // An element handed out before Clear can still come back: idle goes from 0 to 1 and active
    // from 2 to 1.
    pool.Release(c);
    EXPECT_EQ(Of(pool), (Counts{1, 1, 2}));
}

TEST_F(Pools, ReleasesBeyondMaxSizeAreDestroyed) {
    // The limit applies to idle elements, not to those in use, so five can be out at once with a
    // maximum of 2.
    auto pool = MakePool(true, 2);
    std::vector<int> out;
    for (int i = 0; i < 5; ++i) out.push_back(pool.Get());
    journal.clear();
    for (int e : out) pool.Release(e);
    // The release callback runs even for an element that is about to be destroyed. The first two
    // are kept, and 3, 4 and 5 are released and then destroyed, which takes the total from 5 to 2.
    EXPECT_EQ(journal, (std::vector<std::string>{"release 1", "release 2", "release 3", "destroy 3", "release 4",
                                                 "destroy 4", "release 5", "destroy 5"}));
    EXPECT_EQ(Of(pool), (Counts{2, 0, 2}));
}

TEST_F(Pools, ADoubleReleaseIsRefusedWhenChecked) {
    test::LogCapture log;
    auto checked = MakePool(true);
    int e = checked.Get();
    checked.Release(e);
    journal.clear();
    checked.Release(e);
    EXPECT_TRUE(log.Contains(LogType::Error, "already been released"));
    // The second release is refused before the callback runs, so the element is not reset twice.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Of(checked), (Counts{1, 0, 1}));
    // Were it kept twice, two Gets would hand the same element to two users.
    EXPECT_EQ(checked.Get(), e);
    EXPECT_NE(checked.Get(), e);

    log.Clear();
    auto unchecked = MakePool(false);
    int u = unchecked.Get();
    unchecked.Release(u);
    unchecked.Release(u);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // Without the check the same element lies in the pool twice and is counted twice.
    EXPECT_EQ(unchecked.CountInactive(), 2);
}

TEST_F(Pools, ACallbackThatThrowsIsLoggedAndThePoolGoesOn) {
    test::LogCapture log;
    ObjectPool<int> pool([] { return 5; }, [](int) { throw std::runtime_error("get failed"); });
    // Get still returns the element and counts it as active although its callback threw.
    EXPECT_EQ(pool.Get(), 5);
    EXPECT_TRUE(log.Contains(LogType::Exception, "get failed"));
    EXPECT_EQ(pool.CountActive(), 1);
}

TEST_F(Pools, PoolsSceneObjectsAndDestroysTheIdleOnesOnClear) {
    auto* prefab = GameObject::CreatePrefab("arrow");
    ObjectPool<GameObject*> pool([&] { return Instantiate(*prefab); },
                                 [](GameObject* g) { g->SetActive(true); },
                                 [](GameObject* g) { g->SetActive(false); }, [](GameObject* g) { Destroy(g); },
                                 false, 5, 10);
    // Refs turn false once their object is destroyed, so they can be tested after the pool has
    // destroyed some; raw pointers would dangle.
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < 12; ++i) out.emplace_back(pool.Get());
    for (auto& g : out) pool.Release(g.get());
    // Gives the Destroy calls a frame to take effect before the objects are counted. Of twelve
    // released, ten fit the maximum and two are gone.
    rt.RunFrames(1);
    int alive = 0, active = 0;
    for (auto& g : out) {
        alive += g ? 1 : 0;
        active += g && g->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(alive, 10);
    EXPECT_EQ(active, 0);
    pool.Clear();
    rt.RunFrames(1);
    for (auto& g : out) EXPECT_FALSE(g);
}

}  // namespace
