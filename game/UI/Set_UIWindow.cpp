/*
 * Connects the two volume sliders to the audio manager and takes gift codes. A press on the claim
 * button asks the platform for the current user, and the answer leads to CheckAndRedeem, which
 * tests sign-in, player id, code and board space in turn. The first failure shows a tip and stops;
 * only when all pass does the redemption coroutine start. The window keeps no state of its own
 * between presses.
 */
#include "UI/Set_UIWindow.h"

#include <regex>

#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "engine/thread/MainThread.h"
#include "platform/PlatformServices.h"

void Set_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void Set_UIWindow::Start() {
    engine::Ref<Set_UIWindow> self(this);
    if (open_Button)
        openListener_ = open_Button->onClick.AddListener([self] {
            if (Set_UIWindow* w = self.get()) w->OpenSet_UIWindow();
        });
    Common::AudioManager* audio = Common::AudioManager::Instance();
    // Each handler goes on before its slider is set, so the saved volume is applied (and saved) again.
    if (engine::Slider* bgm = bgm_VolumeSlider.get()) {
        bgm->onValueChanged.AddListener([self](float v) {
            if (Set_UIWindow* w = self.get()) w->OnVolumeChanged_BGM(v);
        });
        // Without an audio manager the slider stays at the value it was built with.
        if (audio) bgm->SetValue(audio->GetBGMVolume());
    }
    if (engine::Slider* sfx = sfx_VolumeSlider.get()) {
        sfx->onValueChanged.AddListener([self](float v) {
            if (Set_UIWindow* w = self.get()) w->OnVolumeChanged_SFX(v);
        });
        if (audio) sfx->SetValue(audio->GetSFXVolume());
    }
    if (giftCodeGO) giftCodeGO->SetActive(true);
    if (Claim_Button)
        claimListener_ = Claim_Button->onClick.AddListener([self] {
            if (Set_UIWindow* w = self.get()) w->OnGiftCode();
        });
}

void Set_UIWindow::OnDestroy() {
    if (open_Button) open_Button->onClick.RemoveListener(openListener_);
    if (Claim_Button) Claim_Button->onClick.RemoveListener(claimListener_);
}

void Set_UIWindow::OpenSet_UIWindow() { ShowOnTop("OpenSet_UIWindow"); }

void Set_UIWindow::OnVolumeChanged_BGM(float BGMVolume) {
    if (Common::AudioManager* audio = Common::AudioManager::Instance()) audio->SetBGMVolume(BGMVolume);
}

void Set_UIWindow::OnVolumeChanged_SFX(float SFXVolume) {
    if (Common::AudioManager* audio = Common::AudioManager::Instance()) audio->SetSFXVolume(SFXVolume);
}

// The length must match exactly, and regex_match has to cover the whole string, so a single space
// or hyphen in a code of the right length still fails. The pattern is static because building a
// regex is costly.
bool Set_UIWindow::ValidateCode(const std::string& code) {
    if (code.size() != kGiftCodeLength) return false;
    static const std::regex pattern("[a-zA-Z0-9]+");
    return std::regex_match(code, pattern);
}

void Set_UIWindow::Tip(const char* key) {
    if (TipsManager* tips = TipsManager::Instance.get())
        tips->ShowTip(Common::LanguageManager::GetStringByKey(key), nullptr, false);
    else
        engine::Debug::LogError("Set_UIWindow: no tip service for " + std::string(key));
}

void Set_UIWindow::OnGiftCode() {
    auto sdk = platform::PlatformServices::platform;
    if (!sdk) {
        // Goes through the same check as a refused sign-in, so the player gets the tip here too
        // instead of a button that does nothing.
        CheckAndRedeem(false);
        return;
    }
    engine::Ref<Set_UIWindow> self(this);
    sdk->GetCurrentUser([self](const platform::PlatformResult<platform::PlatformUser>& user) {
        // The later checks read the field and the board as they are when the answer arrives.
        auto resume = [self, signedIn = user.ok()] {
            if (Set_UIWindow* w = self.get()) w->CheckAndRedeem(signedIn);
        };
        // The answer may come on another thread, while the checks touch the interface and start a
        // coroutine, so they are moved to the main thread.
        if (engine::MainThread::IsMainThread())
            resume();
        else
            engine::MainThread::Post(resume);
    });
}

void Set_UIWindow::CheckAndRedeem(bool signedIn) {
    if (!signedIn) {
        engine::Debug::LogError("OnGiftCode：未登录Taptap账号");
        Tip(tips_LoginError);
        return;
    }
    // A signed-in user is not enough: the id is kept separately and may still be empty, and the
    // redemption needs it.
    if (TaptapInit::PlayerId.empty()) {
        engine::Debug::LogError("OnGiftCode：账号信息获取失败");
        Tip(tips_LoginError);
        return;
    }
    // A missing field reads as an empty code, which the pattern refuses because it asks for at
    // least one character.
    const std::string code = codeInputField ? codeInputField->text() : std::string();
    if (!ValidateCode(code)) {
        Tip(tips_F);
        return;
    }
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    // A missing board counts as a full one. Either way the player is told before any redemption
    // starts.
    if (!board || !board->GetEmptySlot()) {
        Tip(tips_SoltFull);
        return;
    }
    StartCoroutine(TaptapInit::GetGiftCode(TaptapInit::PlayerId, code));
}
