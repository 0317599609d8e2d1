// The real main scene's empty-stock question: its "yes" plays a rewarded video through the platform's
// advert component, and only a watched video adds the ten coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

using Play = platform::FakeAdvertSdk::Play;

// Gives the test a scratch save folder, a captured log and fake platform services, all in place
// before the scene is built.
class EmptyStockVideo : public ::testing::Test {
  protected:
    EmptyStockVideo() {
        engine::Debug::SetConsoleEcho(false);
        // Closed before the data path changes, so that the store is not left open on an earlier
        // folder.
        engine::Prefs::Close();
        engine::MainThread::Clear();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
        // The services are static and shared by the whole process, which is why the destructor
        // resets them.
        platform::PlatformServices::platform = platformSdk;
        platform::PlatformServices::adverts = adSdk;
    }
    // This body runs before the members are destroyed, so the store is closed while the scratch
    // folder object still exists.
    ~EmptyStockVideo() override {
        platform::PlatformServices::Reset();
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    // Returns the first running tip, or null if there is none; empty entries in the list are
    // passed over.
    static TipWindow* OpenTip() {
        for (const auto& t : TipsManager::Instance->uiTips)
            if (TipWindow* tip = t.get(); tip && tip->IsRunning()) return tip;
        return nullptr;
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    std::shared_ptr<platform::FakePlatformSdk> platformSdk = std::make_shared<platform::FakePlatformSdk>();
    std::shared_ptr<platform::FakeAdvertSdk> adSdk = std::make_shared<platform::FakeAdvertSdk>();
    // Declared last so that it is destroyed first, while the log and the fakes are still there.
    engine::Runtime rt;
};

TEST_F(EmptyStockVideo, OnlyAYesAndAWatchedVideoAddTenCoins) {
    struct Case {
        const char* what;
        bool yes;
        Play play;
        int stock;
        int shows;
    };
    // The declined case keeps a video that would count if it were shown, so its stock of 0 can
    // only come from the "no".
    const std::vector<Case> cases = {
        {"watched", true, Play::Verified, 10, 1},
        {"skipped", true, Play::Skipped, 0, 1},
        {"declined", false, Play::Verified, 0, 0},
    };
    MainScene::Build();
    rt.RunFrames(3);
    DropCoinManager* loop = DropCoinManager::Instance();
    ASSERT_NE(loop, nullptr);
    for (const Case& c : cases) {
        adSdk->play = c.play;
        // The fake's call count runs on across the cases, so only the difference belongs to this
        // one.
        const int showsBefore = adSdk->CountCalls("Show");
        // Adding the negative of the current amount empties the stock, which the question needs.
        // The watched case leaves 10, so the next one adds -10 here.
        loop->AddDropCoin(-loop->currentDropCoinAmount());
        loop->drop_Button->onClick.Invoke();
        TipWindow* tip = OpenTip();
        ASSERT_NE(tip, nullptr) << c.what;
        (c.yes ? tip->Yes_Button : tip->No_Button)->onClick.Invoke();
        // The frames give the video's answer time to reach the stock.
        rt.RunFrames(4);
        EXPECT_EQ(loop->currentDropCoinAmount(), c.stock) << c.what;
        EXPECT_EQ(Common::PlayerPrefsExtend::GetInt(DropCoinManager::saveKey_DropCoinAmount), c.stock) << c.what;
        EXPECT_EQ(adSdk->CountCalls("Show") - showsBefore, c.shows) << c.what;
    }
}

}  // namespace
