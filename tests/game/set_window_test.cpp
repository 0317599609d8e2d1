// The settings window through presses on its real controls: volumes saved and shown again after a
// restart, and every gift-code check in its order against a real redemption server on 127.0.0.1,
// which hears no request when a check fails.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/MenuWindowBuilder.h"
#include "UI/Set_UIWindow.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "engine/app/Settings.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/TestHttpServer.h"

namespace {

using Common::AudioManager;

// Puts the settings window on a real board, with a fake platform for signing in and a local server
// that counts redemption requests. Tests drive the window through queued pointer and text events
// and read the results from the tips, the log and the request count.
class SetWindowTest : public board_test::BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        rt.Get<engine::RenderModule>().SetDrawFrames(false);  // presses need the layout, not the pixels
        engine::UISystem::Instance().SetScreenSize({540, 960});
        // The first level's two slots: one empty.
        level = MakeLevel(0, {{-2, 3}, {-1, 3}});
        board->SwitchLevel(level);
        auto* canvasGo = engine::GameObject::Create("WindowCanvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        // The windows get a canvas of their own with a sorting order of 10, and their parent
        // transform is kept so a test can build a second settings window in the same place.
        canvasGo->AddComponent<engine::Canvas>()->sortingOrder = 10;
        windows = canvasGo->transform();
        // The audio manager is built before the window, and the restart test repeats that order,
        // because the sliders show the manager's volumes.
        BuildAudio();
        window = MenuWindowBuilder::BuildSetWindow(windows);
        UIWindowBuilder::BuildTipsManager(windows, 3);
        rt.RunFrames(1);
        window->OpenSet_UIWindow();

        sdk = std::make_shared<platform::FakePlatformSdk>();
        sdk->user.objectId = "player-1";
        platform::PlatformServices::platform = sdk;
        engine::Settings::Set("platform.client_id", "testclient0001");
        // The handler runs on a thread of the server, which is why the counter is atomic. It
        // answers with a refusal; the tests look only at how many requests arrive.
        server.server().Post("/redeem", [this](const httplib::Request&, httplib::Response& a) {
            ++requests;
            a.set_content(R"({"success":false})", "application/json");
        });
        server.Start();
        // The address is taken after the server has started and stored as the setting the window's
        // request goes to.
        engine::Settings::Set("giftcode.url", server.Url("/redeem"));
    }
    void TearDown() override {
        platform::PlatformServices::Reset();
        // PlayerId is static and outlives the fixture, so it is cleared here to let the next test
        // begin without a player.
        TaptapInit::PlayerId.clear();
        engine::Settings::Clear();
        BoardTest::TearDown();
    }
    void BuildAudio() {
        auto* go = engine::GameObject::Create("Common.AudioManager");
        // The object stays inactive until both sources are assigned, so the manager is not
        // activated while one of them is still unset.
        go->SetActive(false);
        auto* audio = go->AddComponent<AudioManager>();
        for (const char* name : {"BGM", "SFX"}) {
            auto* child = engine::GameObject::Create(name);
            child->transform()->SetParent(go->transform(), false);
            (std::string(name) == "BGM" ? audio->bgmSource : audio->clickSource) =
                child->AddComponent<engine::AudioSource>();
        }
        go->SetActive(true);
    }
    // The login callback does nothing, so the player id is set by hand. A test that needs a
    // signed-in player without an id has to clear it after this call.
    void SignIn() {
        sdk->Login([](const platform::PlatformResult<platform::PlatformUser>&) {});
        rt.RunFrames(2);
        TaptapInit::PlayerId = "player-1";
    }
    // Gives the point at the given fraction of the width and at half the height, from two opposite
    // corners. With corners at x 100 and 300, a fraction of 0.2 gives 140. The component must sit
    // on a RectTransform, since the cast result is used directly.
    static engine::Vector2 At(const engine::Component* c, float fractionX = 0.5f) {
        auto k = dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners();
        return {k[0].x + (k[2].x - k[0].x) * fractionX, (k[0].y + k[2].y) / 2};
    }
    // Press and release are processed in separate frames, as two distinct pointer events on the
    // same spot.
    void Tap(engine::Vector2 at) {
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        rt.RunFrames(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        rt.RunFrames(1);
    }
    // Types the code into the field as a player does, presses claim and lets the answers arrive.
    void Claim(const std::string& code) {
        // The tap gives the field the focus, which the queued text needs to land there. The field
        // is then emptied so that the code of an earlier case does not stay in front of the new
        // one.
        Tap(At(window->codeInputField.get()));
        window->codeInputField->SetText("");
        engine::UISystem::Instance().QueueText(code);
        rt.RunFrames(1);
        Tap(At(window->Claim_Button.get()));
        rt.RunFrames(3);
    }
    // Lists the messages of the tips now running, skipping empty references, so an exact
    // comparison with one message also proves that no second tip is showing.
    std::vector<std::string> ShownTips() const {
        std::vector<std::string> out;
        for (const auto& t : TipsManager::Instance->uiTips)
            if (TipWindow* tip = t.get(); tip && tip->IsRunning()) out.push_back(tip->message_Text->text);
        return out;
    }
    void CloseTips() {
        for (const auto& t : TipsManager::Instance->uiTips)
            if (TipWindow* tip = t.get()) tip->SetVisible(false);
    }

    engine::GameObject* level = nullptr;
    engine::Transform* windows = nullptr;
    Set_UIWindow* window = nullptr;
    std::shared_ptr<platform::FakePlatformSdk> sdk;
    test::TestHttpServer server;
    std::atomic<int> requests{0};
};

TEST_F(SetWindowTest, SlidersApplyAndSaveTheVolumesAndShowThemAgainAfterARestart) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_FLOAT_EQ(window->bgm_VolumeSlider->value(), AudioManager::kDefaultVolume);
    // Each slider is pressed at a known fraction of its width. The tolerance of 0.08 allows for
    // the slider not mapping its full width exactly to 0 through 1; later comparisons use the
    // value read back, not the fraction pressed.
    Tap(At(window->bgm_VolumeSlider.get(), 0.2f));
    Tap(At(window->sfx_VolumeSlider.get(), 0.9f));
    const float music = window->bgm_VolumeSlider->value(), sound = window->sfx_VolumeSlider->value();
    EXPECT_NEAR(music, 0.2f, 0.08f);
    EXPECT_NEAR(sound, 0.9f, 0.08f);
    EXPECT_FLOAT_EQ(audio->GetBGMVolume(), music) << "applied at once";
    EXPECT_FLOAT_EQ(audio->GetSFXVolume(), sound) << "read through GetSFXVolume";

    // A new start: the store read back from its file, a new audio manager and window.
    engine::Destroy(audio->gameObject());
    engine::Destroy(window->gameObject());
    // This frame lets the destruction take effect before the replacements are built.
    rt.RunFrames(1);
    engine::Prefs::Close();
    BuildAudio();
    Set_UIWindow* again = MenuWindowBuilder::BuildSetWindow(windows);
    rt.RunFrames(1);
    EXPECT_FLOAT_EQ(again->bgm_VolumeSlider->value(), music);
    EXPECT_FLOAT_EQ(again->sfx_VolumeSlider->value(), sound);
}

TEST_F(SetWindowTest, EveryGiftCodeCheckRefusesInItsOrderAndSendsNothing) {
    // The expected texts come from the same string lookup, so the test does not depend on the
    // language in use.
    const std::string login = Common::LanguageManager::GetStringByKey("LoginError");
    const std::string malformed = Common::LanguageManager::GetStringByKey("GiftCodeFail");
    const std::string full = Common::LanguageManager::GetStringByKey("GiftCodeFail_SoltFull");
    // The flags describe the state before the press. A null `logged` means that the log is not
    // checked for that case.
    struct Case {
        const char* name;
        bool signedIn, playerId, boardFull;
        // Most bad codes are 13 bytes long, so that only the character check can refuse them.
        // "ABCdéf234567" shows 12 characters, but é takes two bytes in UTF-8, which makes 13.
        std::string code;
        std::string tip;
        const char* logged;
    };
    // Signed in once, the player stays signed in: the signed-out cases come first.
    const Case cases[] = {
        {"not signed in", false, false, false, "ABCdef1234567", login, "OnGiftCode：未登录Taptap账号"},
        {"signed out beats a bad code", false, false, true, "bad", login, "OnGiftCode：未登录Taptap账号"},
        {"no player id yet", true, false, false, "ABCdef1234567", login, "OnGiftCode：账号信息获取失败"},
        {"12 characters", true, true, false, "ABCdef123456", malformed, nullptr},
        {"14 characters", true, true, false, "ABCdef12345678", malformed, nullptr},
        {"a hyphen", true, true, false, "ABCdef-234567", malformed, nullptr},
        {"a space", true, true, false, "ABCdef 234567", malformed, nullptr},
        {"a non-ASCII letter", true, true, false, "ABCdéf234567", malformed, nullptr},
        {"empty", true, true, false, "", malformed, nullptr},
        {"a bad code beats a full board", true, true, true, "bad", malformed, nullptr},
        {"full board", true, true, true, "ABCdef1234567", full, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a message logged by an earlier case from satisfying
        // this one.
        test::LogCapture caseLog;
        if (c.signedIn) SignIn();
        // This has to follow SignIn(), which sets the id.
        if (!c.playerId) TaptapInit::PlayerId.clear();
        // The level has two slots, so filling slots 0 and 1 leaves no room on the board.
        if (c.boardFull)
            for (std::size_t i : {0u, 1u}) board->GetEffectTrigger(0, Slot(i));
        Claim(c.code);
        EXPECT_EQ(ShownTips(), std::vector<std::string>{c.tip});
        if (c.logged) {
            EXPECT_TRUE(caseLog.Contains(engine::LogType::Error, c.logged));
        }
        EXPECT_EQ(requests.load(), 0) << "a refused code reached the server";
        CloseTips();
        // The loop walks over a copy because destroying a trigger may change the board's own list.
        // Emptying the board here gives the next case its free slots back.
        for (auto& t : std::vector<engine::Ref<EffectTrigger>>(board->effectTriggers))
            if (t) board->DestroyEffectTrigger(t.get(), true);
        rt.RunFrames(1);
    }
}

TEST_F(SetWindowTest, AWellFormedCodeWithAFreeSlotIsSentAsTypedEachTimeItIsClaimed) {
    SignIn();
    Claim("ABCdef1234567");
    // The request crosses to the server's thread, so frames are run until it has been counted
    // instead of for a fixed number.
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return requests.load() == 1; })) << "the code was never sent";
    // Kept as designed: pressing again repeats the checks and sends the code again.
    Tap(At(window->Claim_Button.get()));
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return requests.load() == 2; }));
    EXPECT_EQ(window->codeInputField->text(), "ABCdef1234567") << "the field keeps the code";
}

TEST(GiftCodeFormat, IsThirteenAsciiLettersOrDigitsMatchedWhole) {
    struct Case {
        // A std::string keeps its length, so a code with a zero byte inside reaches the check
        // whole; a plain C string would end there.
        std::string code;
        bool valid;
    };
    // The line-break cases also have exactly 13 characters, for example 12 valid ones and "\n", so
    // a check that ignores a trailing line break would accept them. In the last case the literal
    // is split because "\0" followed directly by "23" would be read as one octal escape.
    const Case cases[] = {{"ABCdef1234567", true},
                          {"0000000000000", true},
                          {"abcdefghijklm", true},
                          {"ABCdef123456\n", false},
                          {"\nBCdef1234567", false},
                          {"ABCdef12345\r\n", false},
                          {"ABCdef_234567", false},
                          {std::string("ABCdef\0"
                                       "234567",
                                       13),
                           false}};
    for (const Case& c : cases) EXPECT_EQ(Set_UIWindow::ValidateCode(c.code), c.valid) << c.code;
}

}  // namespace
