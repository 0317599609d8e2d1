// On the real main scene, tips stay over the windows, whichever opened last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "TipsManager.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/TipWindow.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "support/FreshGame.h"
#include "support/ScratchFolder.h"

namespace {

class SceneTips : public ::testing::Test {
  protected:
    // Walks from the object up through its parents, starting at the object itself, so a hit on the
    // panel's root counts as well as one on a child. A null object gives false.
    static bool Under(engine::GameObject* go, const engine::Component* root) {
        for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (t == root->transform()) return true;
        return false;
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // store that is given it and is removed after it.
    test::ScratchFolder dir;
    engine::Runtime rt;
    test::FreshStore store{dir};
};

TEST_F(SceneTips, ATipStaysOverAWindowOpenedAfterIt) {
    MainScene::Build();
    rt.RunFrames(2);
    TipsManager* tips = TipsManager::Instance.get();
    auto* result = engine::FindObjectOfType<PlayResult_UIWindow>(true);
    ASSERT_TRUE(tips && result);
    bool answered = false;
    // The tip opens first and the window second: if the last opened simply went on top, the window
    // would cover the tip and the front hit below would be the window's.
    tips->ShowTip(
        "A question", [&](bool) { answered = true; }, false);
    result->OpenPlayResult_UIWindow(12, 0);
    rt.RunFrames(2);
    ASSERT_TRUE(result->gameObject()->activeInHierarchy());

    TipWindow* shown = nullptr;
    // Hidden tip windows can be found too, so the search keeps one that is active in the scene.
    for (TipWindow* t : engine::FindObjectsOfType<TipWindow>())
        if (t->gameObject()->activeInHierarchy()) shown = t;
    ASSERT_NE(shown, nullptr);
    // Both panels cover the middle of the screen: the press there reaches the tip, never the window.
    std::vector<engine::RaycastResult> hits;
    engine::EventSystem::RaycastAllCanvases({270, 480}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(Under(hits.front().gameObject, shown)) << hits.front().gameObject->name;
    // Without this check the test would also pass if the window did not reach this point and the
    // tip had nothing to cover.
    bool windowBelow = false;
    for (const auto& h : hits) windowBelow = windowBelow || Under(h.gameObject, result);
    EXPECT_TRUE(windowBelow);
    EXPECT_FALSE(answered);
}

}  // namespace
