// The store locked by another process while the game plays: each write that meets the lock waits a short
// while and is kept, so no frame is held long; the plays end, and every change lands once the lock goes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "DropCoin/DropCoinManager.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsFlusher.h"
#include "engine/store/PrefsStore.h"
#include "support/FreshGame.h"
#include "support/ScratchFolder.h"

namespace {

// Another process that takes the store's write lock and holds it until told to let go.
class LockHolder {
  public:
    explicit LockHolder(const std::string& path) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            char held = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
                            ? 'y'
                            : 'n';
            (void)!::write(ready[1], &held, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool held() const { return held_; }
    void Release() {
        if (release_ < 0) return;
        ::close(release_);
        release_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

class LockedStoreFrames : public ::testing::Test {
  protected:
    LockedStoreFrames() {
        // A returning player: the tutorial would hold the first play back.
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        MainScene::Register();
    }
    ~LockedStoreFrames() override {
        engine::SceneManager::Reset();
    }
    test::ScratchFolder dir;
    test::FreshStore store{dir};
};

TEST_F(LockedStoreFrames, EveryFrameStaysShortWhileAnotherProcessHoldsTheLock) {
    engine::Runtime rt;
    rt.Get<engine::RenderModule>().SetDrawFrames(false);
    rt.Get<engine::PrefsFlusher>();
    engine::SceneManager::LoadScene(MainScene::kName);
    rt.RunFrames(2);
    // Coins in stock before the lock: the refill grants only what it can save, so it gives none while
    // another process holds the store.
    DropCoinManager::Instance()->AddDropCoin(2);
    rt.RunFrames(1);

    LockHolder other(engine::Prefs::FilePath());
    ASSERT_TRUE(other.held());
    auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
    player->plays = 2;
    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    int frames = 0;
    for (; frames < 3600 * 2 && !player->done(); ++frames) {
        auto begun = Clock::now();
        rt.RunFrames(1);
        longest = std::max(longest, Clock::now() - begun);
    }
    ASSERT_TRUE(player->done()) << "the plays did not end in " << frames << " frames";
    ASSERT_EQ(player->stalled(), "") << "after " << player->played() << " plays";
    // A frame pays one short wait for the lock (15 ms) at most, beside its own work; the bound leaves
    // room for a loaded machine under the sanitizers, far below a frame held for each waiting change.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count(), 250);
    const std::int32_t best = Common::PlayerPrefsExtend::GetInt("BestRecord_DropCoinManager", -1);
    EXPECT_GT(best, 0);
    EXPECT_FALSE(engine::Prefs::Flush()) << "the changes wait while the lock is held";

    other.Release();
    rt.RunFrames(1);
    EXPECT_TRUE(engine::Prefs::Flush());
    EXPECT_EQ(engine::Prefs::Close(), "");
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("BestRecord_DropCoinManager", -1), best);
}

}  // namespace
