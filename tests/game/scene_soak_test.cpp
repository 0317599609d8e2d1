// A thousand coins on the real main scene over both levels, on layouts drawn from the whole catalogue:
// every play ends, and the money moves by exactly what the plays paid, coin by coin and payout by
// payout as the log tells them.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "LevelManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"
#include "support/LogCapture.h"
#include "support/LoggedPayments.h"
#include "RandomLayout.h"
#include "support/ScratchFolder.h"

namespace {

// Runs random layouts through the play loop once per level and checks three accounts of each play
// against one another: the change in the purse, the total handed to the result event, and the
// payments read from the log. The fixture gives each case its own data folder and runtime. Its
// destructor body runs before the members go, so the logger is reset and the store closed while
// that folder still exists.
class SceneSoak : public ::testing::TestWithParam<int> {
  protected:
    SceneSoak() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
    }
    ~SceneSoak() override {
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    static void NewLayout(EffectTriggerManager& board) { test::NewRandomLayout(board); }
    test::ScratchFolder dir;
    engine::Runtime rt;
};

TEST_P(SceneSoak, FiveHundredCoinsOverTheWholeCatalogueEndEveryPlayWithTheMoneyAccounted) {
    const int level = GetParam();
    // Seeded before the scene is built, so a failing run can be repeated: level 0 uses 77001,
    // level 1 uses 77002.
    engine::Random::InitState(77001u + static_cast<unsigned>(level));
    rt.Get<engine::RenderModule>().SetDrawFrames(false);
    MainScene::Build();
    rt.RunFrames(2);
    DropCoinManager* loop = DropCoinManager::Instance();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    ETManualManager* manual = ETManualManager::Instance();
    GoldCoinManager* money = GoldCoinManager::Instance.get();
    ASSERT_TRUE(loop && board && levels && manual && money);
    // Ids 0 to Count() - 1, unlocked before the first layout is drawn.
    std::vector<int> all(static_cast<std::size_t>(board->EffectTriggerList->Count()));
    std::iota(all.begin(), all.end(), 0);
    manual->UnlockIDs(all);
    levels->SwitchLevel(level, false);
    ASSERT_EQ(levels->currentLevel(), level);
    std::vector<std::int32_t> totals;
    // Gains one entry per finished play and is never cleared, so a play is checked by how much the
    // list grew.
    loop->OpenPlayResult_UIWindow += [&totals](std::int32_t total, std::int32_t) { totals.push_back(total); };

    // 10 x 5 x 10 makes 500 coins per level.
    constexpr int kCoinsPerPlay = 10, kPlaysPerLayout = 5, kLayouts = 10, kMaxFramesPerPlay = 7200;
    std::set<std::string> kindsSeen;
    for (int layout = 0; layout < kLayouts; ++layout) {
        NewLayout(*board);
        for (const auto& t : board->effectTriggers)
            for (const auto& e : t->_effects_Original) kindsSeen.insert(e->typeName());
        for (int play = 0; play < kPlaysPerLayout; ++play) {
            SCOPED_TRACE("level " + std::to_string(level) + " layout " + std::to_string(layout) + " play " +
                         std::to_string(play));
            // A fresh capture per play, opened before the first drop, so payments of earlier plays
            // are not counted again.
            test::LogCapture log;
            std::int32_t before = money->GetValue();
            std::size_t ended = totals.size();
            loop->AddDropCoin(kCoinsPerPlay);
            for (int c = 0; c < kCoinsPerPlay; ++c) {
                loop->OnDrop();
                // Six frames apart, the ten drops take 60 frames, which the frame limit below does
                // not count.
                rt.RunFrames(6);
            }
            int frames = 0;
            while (loop->isDropStart() && frames < kMaxFramesPerPlay) {
                rt.RunFrames(10);
                frames += 10;
            }
            ASSERT_FALSE(loop->isDropStart()) << loop->liveCoinCount() << " coins still on the board";
            // Exactly one result per play; without this stop, back() could be an earlier play's
            // total, or read an empty list.
            ASSERT_EQ(totals.size(), ended + 1);
            EXPECT_EQ(money->GetValue() - before, totals.back());
            EXPECT_EQ(test::LoggedPayments(log), totals.back());
        }
    }
    // A set, so a kind met in several layouts counts once.
    EXPECT_GE(kindsSeen.size(), 15u) << "the layouts drew from the whole catalogue";
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneSoak, ::testing::Values(0, 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
