// Every play on the real main scene ends, and soon, whatever triggers lie on the board: over a thousand
// coins, twenty to a play so that they meet and pile, on both levels and many seeds.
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
#include "engine/time/Time.h"
#include "RandomLayout.h"
#include "support/ScratchFolder.h"

namespace {

struct Soak {
    int level;
    unsigned seed;
};

// One case per level and seed, so the cases run side by side.
class SceneNoHang : public ::testing::TestWithParam<Soak> {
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
    static void NewLayout(EffectTriggerManager& board) { test::NewRandomLayout(board); }

    test::ScratchFolder dir;
    engine::Runtime rt;
};

TEST_P(SceneNoHang, EveryPlayEndsWithinAMinuteOfGameTime) {
    const Soak soak = GetParam();
    engine::Random::InitState(soak.seed);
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

    constexpr int kCoinsPerPlay = 20, kPlaysPerLayout = 3, kLayouts = 2;
    constexpr float kLongestPlaySeconds = 60;
    int dropped = 0;
    levels->SwitchLevel(soak.level, false);
    ASSERT_EQ(levels->currentLevel(), soak.level);
    for (int layout = 0; layout < kLayouts; ++layout) {
        NewLayout(*board);
        ASSERT_FALSE(board->IsCanGetEffectTrigger());
        for (int play = 0; play < kPlaysPerLayout; ++play) {
            loop->AddDropCoin(kCoinsPerPlay);
            const float begun = engine::Time::time();
            for (int c = 0; c < kCoinsPerPlay; ++c) {
                loop->OnDrop();
                ++dropped;
                rt.RunFrames(6);
            }
            // Past the longest honest play (and a little over, to see it overrun) the play has hung.
            while (loop->isDropStart() && engine::Time::time() - begun < kLongestPlaySeconds + 1)
                rt.RunFrames(10);
            const float lasted = engine::Time::time() - begun;
            ASSERT_FALSE(loop->isDropStart()) << "layout " << layout << " play " << play << ": "
                                              << loop->liveCoinCount() << " coins still on the board";
            EXPECT_LE(lasted, kLongestPlaySeconds) << "layout " << layout << " play " << play;
            ASSERT_EQ(loop->liveCoinCount(), 0u);
        }
    }
    EXPECT_EQ(dropped, kCoinsPerPlay * kPlaysPerLayout * kLayouts);
}

std::vector<Soak> SoakCases() {
    std::vector<Soak> cases;
    for (int level : {0, 1})
        for (unsigned seed : {1u, 2u, 3u, 4u, 20240601u}) cases.push_back({level, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Soak, SceneNoHang, ::testing::ValuesIn(SoakCases()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
});

}  // namespace
