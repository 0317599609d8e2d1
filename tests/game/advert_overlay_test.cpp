// The desktop's rewarded video on screen: drawn above every window and tip, taking the presses meant for
// them, and closed by a real press on its close button.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Taptap/TaptapInit.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "Taptap/TaptapAD.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/thread/MainThread.h"
#include "platform/AdvertOverlay.h"
#include "platform/DesktopAdvertSdk.h"
#include "platform/LocalPlatformSdk.h"
#include "platform/PlatformServices.h"

namespace {

class AdvertOverlayShot : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        engine::MainThread::Clear();
        platform::PlatformServices::platform = std::make_shared<platform::LocalPlatformSdk>(env.dir.file("lb.db"));
        platform::PlatformServices::adverts = std::make_shared<platform::DesktopAdvertSdk>();
        tips = UIWindowBuilder::BuildTipsManager(canvas->transform(), 3);
        taptap = engine::GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
        rt.RunFrames(3);
    }
    void TearDown() override { platform::PlatformServices::Reset(); }
    static bool Near(engine::Color32 a, engine::Color c, int tol = 12) {
        engine::Color32 b = engine::Color32::FromColor(c);
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    TipsManager* tips = nullptr;
    TaptapInit* taptap = nullptr;
};

TEST_F(AdvertOverlayShot, TheVideoCoversTheTipsTakesTheirPressesAndClosesByItsButton) {
    int answered = 0;
    tips->ShowTip("Watch a video?", [&](bool) { ++answered; }, true);
    rt.RunFrames(1);
    TipWindow* tip = tips->uiTips[0].get();
    int granted = 0;
    taptap->taptapAD->PlayRewardVideoAd([&] { ++granted; });
    rt.RunFrames(1);
    platform::AdvertOverlay* overlay = engine::FindObjectOfType<platform::AdvertOverlay>();
    ASSERT_NE(overlay, nullptr);

    engine::Texture shot = rt.Get<engine::RenderModule>().Capture(540, 960);
    ASSERT_TRUE(shot.SavePNG(env.dir.file("overlay.png")));
    // The video's screen lies over the middle of the window, where the tip's panel was.
    EXPECT_TRUE(Near(shot.GetPixel(270, 420), engine::Color::FromHex(0x8A4FD8)));
    // Around it the game is all but hidden.
    engine::Color32 corner = shot.GetPixel(10, 900);
    EXPECT_LT(corner.r + corner.g + corner.b, 60);

    // A press on the tip's yes button lands on the video, not the tip.
    Tap(tip->Yes_Button.get());
    EXPECT_EQ(answered, 0);
    rt.AdvanceSeconds(5.1);
    EXPECT_EQ(granted, 1);
    Tap(overlay->close_Button.get());
    rt.RunFrames(2);
    EXPECT_EQ(engine::FindObjectOfType<platform::AdvertOverlay>(), nullptr);
    // With the video gone the tip answers again.
    Tap(tip->Yes_Button.get());
    EXPECT_EQ(answered, 1);
}

// The desktop video's words come from the string table in the player's language, read when a video
// opens: the title, the countdown with its seconds, and the close button.
TEST_F(AdvertOverlayShot, TheVideoSpeaksThePlayersLanguage) {
    for (const char* locale : {"en", "zh-Hans"}) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(engine::Localization::SetSelectedLocale(locale));
        platform::DesktopAdvertSdk sdk(&TaptapAD::OverlayWords);
        auto ad = sdk.CreateRewardVideoAd({});
        ad->Show();
        platform::AdvertOverlay* overlay = engine::FindObjectOfType<platform::AdvertOverlay>();
        ASSERT_NE(overlay, nullptr);
        std::vector<std::string> texts;
        for (auto* t : overlay->GetComponentsInChildren<engine::Text>(true)) texts.push_back(t->text);
        auto word = [](const char* key, std::vector<std::string> args = {}) {
            return Common::LanguageManager::GetStringByKey(key, args);
        };
        EXPECT_EQ(texts, (std::vector<std::string>{word("UI_Video_Title"), word("UI_Video_Countdown", {"5"}),
                                                   word("UI_Video_Close")}));
        rt.AdvanceSeconds(5.1);
        EXPECT_EQ(overlay->countdown_Text->text, word("UI_Video_Earned"));
        if (std::string(locale) != "en") {
            EXPECT_NE(word("UI_Video_Title"), "Rewarded video");
        }
        ad->Dispose();
        rt.RunFrames(2);
    }
}

}  // namespace
