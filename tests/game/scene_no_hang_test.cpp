// Every coin dropped on the real main scene leaves the view, whatever triggers lie on the board: a
// thousand coins over both levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "GameGlobalManager.h"
#include "LevelManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"
#include "support/ScratchFolder.h"

namespace {

// One case per level, so the two halves of the thousand coins run side by side.
class SceneNoHang : public ::testing::TestWithParam<int> {
  protected:
    SceneNoHang() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
    }
    ~SceneNoHang() override {
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    // Clears the board and fills every slot with a random unlocked trigger.
    static void NewLayout(EffectTriggerManager& board) {
        std::vector<engine::Ref<EffectTrigger>> placed = board.effectTriggers;
        for (auto& t : placed)
            if (EffectTrigger* e = t.get()) board.DestroyEffectTrigger(e, true);
        while (board.IsCanGetEffectTrigger())
            if (!board.GetEffectTrigger_RandomUnlock()) break;
    }

    test::ScratchFolder dir;
    engine::Runtime rt;
};

TEST_P(SceneNoHang, FiveHundredCoinsOnRandomLayoutsOfTheLevelAllLeaveTheView) {
    const int level = GetParam();
    engine::Random::InitState(20240601u + static_cast<unsigned>(level));
    // Only where the coins go matters here: frames are not drawn, as in the headless program.
    rt.Get<engine::RenderModule>().SetDrawFrames(false);
    // A returning player: the tutorial's starter trigger would shift the random layouts below.
    Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
    MainScene::Build();
    rt.RunFrames(2);
    DropCoinManager* loop = DropCoinManager::Instance();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    ASSERT_TRUE(loop && board && levels);

    constexpr int kCoinsPerPlay = 10, kPlaysPerLayout = 5, kLayoutsPerLevel = 10;
    // Two simulated minutes is far beyond any honest play: past it the play has hung.
    constexpr int kMaxFramesPerPlay = 7200;
    int dropped = 0;
    {
        levels->SwitchLevel(level, false);
        ASSERT_EQ(levels->currentLevel(), level);
        for (int layout = 0; layout < kLayoutsPerLevel; ++layout) {
            NewLayout(*board);
            ASSERT_FALSE(board->IsCanGetEffectTrigger());
            for (int play = 0; play < kPlaysPerLayout; ++play) {
                loop->AddDropCoin(kCoinsPerPlay);
                for (int c = 0; c < kCoinsPerPlay; ++c) {
                    loop->OnDrop();
                    ++dropped;
                    rt.RunFrames(6);
                }
                int frames = 0;
                while (loop->isDropStart() && frames < kMaxFramesPerPlay) {
                    rt.RunFrames(10);
                    frames += 10;
                }
                ASSERT_FALSE(loop->isDropStart())
                    << "level " << level << " layout " << layout << " play " << play << ": "
                    << loop->liveCoinCount() << " coins still on the board";
                ASSERT_EQ(loop->liveCoinCount(), 0u);
            }
        }
    }
    EXPECT_EQ(dropped, 500);
}

INSTANTIATE_TEST_SUITE_P(Levels, SceneNoHang, ::testing::Values(0, 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
