// The main interface's bottom bar on the real main scene: the chest button with its count shows only
// while chests are owned, and each entry button opens its window through a press.
#include <gtest/gtest.h>

#include <string>

#include "ChestManager.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/UIWindow.h"
#include "UI/Upgrade_UIWindow.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/FreshGame.h"
#include "support/ScratchFolder.h"

namespace {

// Presses the bottom bar of a built main scene through queued pointer events and checks which
// windows open and close. The constructor body runs once the folder, log capture and runtime
// members exist, and the destructor body runs before they go. A test saves the values it needs,
// calls Build(), then works through Press(), which runs the frames that handle the touch. Window
// state is read back from the live scene objects.
class BottomBar : public ::testing::Test {
  protected:
    BottomBar() {
        test::OpenFreshGame(dir);
    }
    ~BottomBar() override {
        test::CloseFreshGame();
    }
    // Kept out of the constructor so that a test can save its own values, such as a chest count,
    // before the scene starts.
    void Build() {
        // A returning player: the tutorial's mask would take the presses meant for the bar.
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        engine::UISystem::Instance().SetScreenSize({540, 960});
        MainScene::Build();
        rt.RunFrames(2);
    }
    // Touches the centre of c's rectangle. c must not be null. A failed assertion here leaves only
    // Press(), so the calling test carries on with its next line.
    void Press(const engine::Component* c) {
        ASSERT_TRUE(c->gameObject()->activeInHierarchy()) << c->gameObject()->name;
        auto k = dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners();
        // Corners 0 and 2 are diagonally opposite, so their average is the centre: (100, 20) and
        // (200, 60) give (150, 40).
        engine::Vector2 at{(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        // The press gets a frame of its own before the release is queued.
        rt.RunFrames(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        rt.RunFrames(2);
    }
    // Null when no object is found or it has no Button; a hidden chest button also comes back as
    // null.
    static engine::Button* Bar(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    // Closed windows stay in the scene and are found too, so the count adds IsRunning(), 0 or 1,
    // for each.
    static int WindowsShowing() {
        int n = 0;
        for (UIWindow* w : engine::FindObjectsOfType<UIWindow>()) n += w->IsRunning();
        return n;
    }
    // The path is relative to the window's own transform, so several windows can use the same
    // child names.
    static engine::Button* CloseOf(const engine::Component* window) {
        engine::Transform* t = window->transform()->Find("Panel/TitleBar/Close_Button");
        return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
};

TEST_F(BottomBar, TheChestButtonShowsTheCountOnlyWhileChestsAreOwnedAndOpensTheChestWindow) {
    Common::PlayerPrefsExtend::SaveInt(ChestManager::saveKey_ChestNumber, 1);
    Build();
    ChestManager* chests = ChestManager::Instance();
    ASSERT_NE(chests, nullptr);
    engine::Button* button = chests->chest_Button.get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->gameObject()->name, "Chest_Button");
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    EXPECT_EQ(chests->chestNumber_Text->text, "x1");

    Press(button);
    auto* window = engine::FindObjectOfType<Chest_UIWindow>();
    ASSERT_TRUE(window->IsRunning());
    EXPECT_EQ(window->chestETNumber_Text->text, "x1");
    // Opening the only chest takes the count from 1 to 0 and brings up a second window, so both
    // must close before WindowsShowing() is 0.
    Press(window->OpenET_Button.get());
    auto* reward = engine::FindObjectOfType<BuyETReturn_UIWindow>();
    ASSERT_TRUE(reward->IsRunning());
    Press(reward->Retention_Button.get());
    Press(CloseOf(window));
    EXPECT_EQ(WindowsShowing(), 0);
    // The last chest is gone, and its button with it.
    EXPECT_FALSE(button->gameObject()->activeInHierarchy());
    EXPECT_EQ(chests->chestNumber_Text->text, "x0");
}

TEST_F(BottomBar, EachEntryButtonOpensItsWindowAndItsCrossClosesIt) {
    Build();
    EXPECT_EQ(Bar("Chest_Button"), nullptr) << "hidden without chests";
    auto* shop = engine::FindObjectOfType<Shop_UIWindow>();
    auto* upgrade = engine::FindObjectOfType<Upgrade_UIWindow>();
    ASSERT_TRUE(shop && upgrade);
    // Ties the button each window listens to with the one named on the bar, so the presses below
    // go through the bar itself.
    ASSERT_EQ(shop->open_Button.get(), Bar("Shop_Button"));
    ASSERT_EQ(upgrade->open_Button.get(), Bar("Upgrade_Button"));

    Press(shop->open_Button.get());
    EXPECT_TRUE(shop->IsRunning());
    EXPECT_EQ(WindowsShowing(), 1);
    // A fresh install's first day: the shop sells from the first price.
    EXPECT_EQ(shop->pricesChest_Text->text, "10");
    Press(CloseOf(shop));
    Press(upgrade->open_Button.get());
    EXPECT_TRUE(upgrade->IsRunning());
    Press(CloseOf(upgrade));

    // These windows are found by being the one running, not by type. The count must be exactly 1
    // first: a window left open by an earlier step would make it 2.
    for (const char* name : {"Manual_Button", "Rank_Button", "Settings_Button"}) {
        SCOPED_TRACE(name);
        engine::Button* b = Bar(name);
        ASSERT_NE(b, nullptr);
        Press(b);
        ASSERT_EQ(WindowsShowing(), 1);
        UIWindow* open = nullptr;
        for (UIWindow* w : engine::FindObjectsOfType<UIWindow>())
            if (w->IsRunning()) open = w;
        ASSERT_NE(CloseOf(open), nullptr);
        Press(CloseOf(open));
        EXPECT_EQ(WindowsShowing(), 0);
    }
}

}  // namespace
