// The button autoplay presses between two plays is the result window's, whatever became of the window
// the scene built: destroyed, rebuilt in its place, or built again by a later run; and the play loop
// still ends its plays after the main scene was loaded again in the same run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DropCoin/DropCoinManager.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"
#include "support/FreshGame.h"
#include "support/ScratchFolder.h"

namespace {

class SceneResultButton : public ::testing::Test {
  protected:
    SceneResultButton() {
        // A returning player: the tutorial would hold the first play back.
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        MainScene::Register();
    }
    ~SceneResultButton() override {
        engine::SceneManager::Reset();
    }
    // A run of the game: its own runtime with the main scene loaded.
    std::unique_ptr<engine::Runtime> Run() {
        auto rt = std::make_unique<engine::Runtime>();
        rt->Get<engine::RenderModule>().SetDrawFrames(false);
        engine::SceneManager::LoadScene(MainScene::kName);
        rt->RunFrames(2);
        return rt;
    }
    // Plays `plays` autoplay plays; false when they did not end within a minute of game time each.
    static bool Autoplay(engine::Runtime& rt, int plays) {
        auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        player->plays = plays;
        for (int frame = 0; frame < 3600 * plays && !player->done(); ++frame) rt.RunFrames(1);
        return player->done();
    }
    static PlayResult_UIWindow* Window() { return engine::FindObjectOfType<PlayResult_UIWindow>(); }
    static int RootsNamed(const std::string& name) {
        int n = 0;
        for (engine::Transform* root : engine::World::Current().roots())
            n += root->gameObject()->name == name && !root->gameObject()->IsDestroyPending();
        return n;
    }

    test::ScratchFolder dir;
    test::FreshStore store{dir};
};

TEST_F(SceneResultButton, FollowsTheWindowThroughDestroyAndRebuild) {
    auto rt = Run();
    PlayResult_UIWindow* built = Window();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(MainScene::ResultButton(), built->Claim_Button.get());
    engine::Transform* parent = built->transform()->parent();

    engine::Destroy(built->gameObject());
    rt->RunFrames(1);
    EXPECT_EQ(MainScene::ResultButton(), nullptr);

    PlayResult_UIWindow* rebuilt = UIWindowBuilder::BuildPlayResultWindow(parent);
    rt->RunFrames(1);
    EXPECT_EQ(MainScene::ResultButton(), rebuilt->Claim_Button.get());

    rebuilt->gameObject()->SetActive(false);
    EXPECT_EQ(MainScene::ResultButton(), nullptr);
    rebuilt->gameObject()->SetActive(true);
    EXPECT_EQ(MainScene::ResultButton(), rebuilt->Claim_Button.get());
}

TEST_F(SceneResultButton, AutoplayGoesOnInALaterRun) {
    for (int run = 0; run < 2; ++run) {
        auto rt = Run();
        PlayResult_UIWindow* window = Window();
        ASSERT_NE(window, nullptr) << "run " << run;
        EXPECT_EQ(MainScene::ResultButton(), window->Claim_Button.get()) << "run " << run;
        EXPECT_TRUE(Autoplay(*rt, 2)) << "run " << run;
    }
}

// Loading the scene again destroys the old one while its autoplayer lets go of the play loop: nothing it
// reaches then may outlive the load and stand in for the new scene's own managers.
TEST_F(SceneResultButton, AutoplayGoesOnAfterTheSceneLoadsAgain) {
    auto rt = Run();
    ASSERT_TRUE(Autoplay(*rt, 1));
    for (int load = 1; load <= 2; ++load) {
        engine::SceneManager::LoadScene(MainScene::kName);
        rt->RunFrames(2);
        ASSERT_TRUE(Autoplay(*rt, 1)) << "load " << load << ": the play never ended";
        PlayResult_UIWindow* window = Window();
        ASSERT_NE(window, nullptr) << "load " << load;
        EXPECT_TRUE(window->IsRunning()) << "load " << load << ": the result window stayed shut";
        EXPECT_EQ(engine::FindObjectsOfType<DropCoinManager>().size(), 1u) << "load " << load;
        EXPECT_EQ(DropCoinManager::Instance(), engine::FindObjectsOfType<DropCoinManager>().front());
    }
}

// The asset manager goes with each scene, its pool root is kept: every later manager takes that root.
TEST_F(SceneResultButton, OneAssetPoolRootWhateverTheNumberOfLoads) {
    auto rt = Run();
    for (int load = 0; load < 3; ++load) {
        if (load > 0) {
            engine::SceneManager::LoadScene(MainScene::kName);
            rt->RunFrames(2);
        }
        ASSERT_TRUE(Autoplay(*rt, 1)) << "load " << load;  // a coin that leaves reaches the asset manager
        EXPECT_EQ(RootsNamed("[Asset Pool]"), 1) << "load " << load;
    }
}

}  // namespace
