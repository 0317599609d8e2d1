#pragma once
// The board of the board tests with the economy on top: the real money, progression, chests and
// award manager, the shop, upgrade, chest, chest reward and trigger info windows built as the game
// builds them, the tips, and a rewarded-video fake. Presses go through the UI module at the controls'
// centres, as a player's would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AwardTrigger/AwardTriggerManager.h"
#include "BoardScene.h"
#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "ETManualManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "PlayerDataManager.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/EconomyWindowBuilder.h"
#include "UI/EffectTriggerInfo_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "UI/Upgrade_UIWindow.h"
#include "UI/WindowRows.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/UISystem.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"

namespace economy_test {

// The advert service, scripted at the platform's boundary: a video watched to the end (its reward is
// verified), skipped, failed, or held until the test delivers its answer. The real platform component
// and its advert component play it.
class FakeAdvert {
  public:
    enum class Mode { Grant, Skip, Fail, Hold };

    FakeAdvert() {
        platform::PlatformServices::platform = platformSdk;
        platform::PlatformServices::adverts = sdk;
    }
    ~FakeAdvert() {
        platformSdk->delivery.JoinWorkers();
        sdk->delivery.JoinWorkers();
        platform::PlatformServices::Reset();
        engine::MainThread::Clear();
    }
    void SetMode(Mode m) {
        mode = m;
        sdk->play = m == Mode::Skip   ? platform::FakeAdvertSdk::Play::Skipped
                    : m == Mode::Fail ? platform::FakeAdvertSdk::Play::VideoError
                                      : platform::FakeAdvertSdk::Play::Verified;
        sdk->delivery.mode = m == Mode::Hold ? platform::FakeDelivery::Mode::OnDemand
                                             : platform::FakeDelivery::Mode::AfterFrames;
    }
    int played() const { return sdk->CountCalls("Show"); }

    Mode mode = Mode::Grant;
    std::shared_ptr<platform::FakePlatformSdk> platformSdk = std::make_shared<platform::FakePlatformSdk>();
    std::shared_ptr<platform::FakeAdvertSdk> sdk = std::make_shared<platform::FakeAdvertSdk>();
};

inline const char* ModeName(FakeAdvert::Mode m) {
    switch (m) {
        case FakeAdvert::Mode::Grant:
            return "granted";
        case FakeAdvert::Mode::Skip:
            return "skipped";
        case FakeAdvert::Mode::Fail:
            return "failed";
        case FakeAdvert::Mode::Hold:
            return "held";
    }
    return "?";
}

class EconomyTest : public board_test::BoardTest {
  protected:
    // Before the board: the services must be in place when the platform component wakes, and go last.
    FakeAdvert video;

    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(engine::Localization::SetSelectedLocale(locale));
        // The real info window answers the board's clicks here.
        EffectTrigger::openEffectInfo = nullptr;
        Common::PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "0");
        engine::UISystem::Instance().SetScreenSize({540, 960});
        money = engine::GameObject::Create("GoldCoinManager")->AddComponent<GoldCoinManager>();
        data = PlayerDataManager::Instance();
        // Today's daily claim made now, so the purchase counts a test sets stay for the day.
        data->TryDailyRefresh();
        chests = ChestManager::Instance();

        auto* go = engine::GameObject::Create("WindowCanvas");
        go->ReplaceTransform<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = 10;
        // The main interface's entry buttons, under the windows.
        engine::Transform* bar = UIWindowBuilder::Stretch("BottomBar", go->transform());
        engine::Button* shopEntry = EntryButton("Shop_Button", bar, {-300, -800});
        engine::Button* upgradeEntry = EntryButton("Upgrade_Button", bar, {0, -800});
        engine::Button* chestEntry = EntryButton("Chest_Button", bar, {300, -800});
        engine::Transform* windows = UIWindowBuilder::Stretch("Windows", go->transform());
        shop = EconomyWindowBuilder::BuildShopWindow(windows);
        upgrade = EconomyWindowBuilder::BuildUpgradeWindow(windows);
        reward = EconomyWindowBuilder::BuildChestRewardWindow(windows);
        chestWindow = EconomyWindowBuilder::BuildChestWindow(windows, reward);
        info = EconomyWindowBuilder::BuildEffectTriggerInfoWindow(windows);
        shop->open_Button = shopEntry;
        upgrade->open_Button = upgradeEntry;
        chestWindow->open_Button = chestEntry;
        tips = UIWindowBuilder::BuildTipsManager(go->transform(), 3);

        // Signed in, with the first video loaded.
        taptap = engine::GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
        rt.RunFrames(3);
        ASSERT_EQ(taptap->signInState(), TaptapInit::SignIn::SignedIn);
        ASSERT_NE(taptap->taptapAD->currentAd(), nullptr);
    }

    static engine::Button* EntryButton(const char* name, engine::Transform* bar, engine::Vector2 at) {
        return UIWindowBuilder::MakeButton(name, bar, at, {200, 160}, name);
    }

    static engine::Vector2 Centre(const engine::Component* c) {
        auto* r = dynamic_cast<const engine::RectTransform*>(c->transform());
        auto k = r->GetWorldCorners();
        return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
    }
    // A press and release at a control's centre, through the UI module.
    void Press(const engine::Component* c) {
        ASSERT_TRUE(c->gameObject()->activeInHierarchy()) << c->gameObject()->name << " is not shown";
        engine::Vector2 at = Centre(c);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        rt.RunFrames(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        rt.RunFrames(1);
        // A video's answers come on the following frames, on the main thread.
        rt.RunFrames(3);
    }
    // Delivers the advert service's held answers, then the frames that bring them to the game.
    void FinishHeldVideos() {
        video.sdk->delivery.DeliverHeld();
        rt.RunFrames(3);
    }
    template <class T>
    T* Find(const engine::Component* root, const char* path) const {
        engine::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    engine::Button* Close(const engine::Component* window) const {
        return Find<engine::Button>(window, "Panel/TitleBar/Close_Button");
    }
    static bool Shown(const engine::Component* c) { return c->gameObject()->activeInHierarchy(); }

    // The messages of the tips showing now.
    std::vector<std::string> TipsShown() const {
        std::vector<std::string> out;
        for (const auto& t : tips->uiTips)
            if (t && t->IsRunning()) out.push_back(t->message_Text->text);
        return out;
    }
    static std::string Text(const char* key) { return Common::LanguageManager::GetStringByKey(key); }
    void CloseTips() {
        for (const auto& t : tips->uiTips)
            if (t && t->IsRunning()) t->CloseTipsWindow();
    }

    GoldCoinManager* money = nullptr;
    PlayerDataManager* data = nullptr;
    ChestManager* chests = nullptr;
    Shop_UIWindow* shop = nullptr;
    Upgrade_UIWindow* upgrade = nullptr;
    BuyETReturn_UIWindow* reward = nullptr;
    Chest_UIWindow* chestWindow = nullptr;
    EffectTriggerInfo_UIWindow* info = nullptr;
    TipsManager* tips = nullptr;
    TaptapInit* taptap = nullptr;
    // The language the windows are built in.
    std::string locale = "en";
};

}  // namespace economy_test
