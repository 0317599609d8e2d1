#pragma once
#include <string>

#include "UI/UIWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"

// The settings window: the music and effect volumes, written straight through to the audio manager
// (which applies and saves them), and a gift code redeemed once the player is signed in, the code is
// well formed and the board has a free slot for a rune reward. Every refusal is a localized tip.
class Set_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Set_UIWindow)
  public:
    static constexpr const char* tips_SoltFull = "GiftCodeFail_SoltFull";
    static constexpr const char* tips_F = "GiftCodeFail";
    static constexpr const char* tips_LoginError = "LoginError";
    static constexpr std::size_t kGiftCodeLength = 13;

    Set_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Set_UIWindow::open_Button, &Set_UIWindow::bgm_VolumeSlider,
                              &Set_UIWindow::sfx_VolumeSlider, &Set_UIWindow::giftCodeGO,
                              &Set_UIWindow::codeInputField, &Set_UIWindow::Claim_Button);
    }
    Set_UIWindow(const Set_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data.
    engine::Ref<engine::Button> open_Button;
    engine::Ref<engine::Slider> bgm_VolumeSlider;
    engine::Ref<engine::Slider> sfx_VolumeSlider;
    engine::Ref<engine::GameObject> giftCodeGO;
    engine::Ref<engine::InputField> codeInputField;
    engine::Ref<engine::Button> Claim_Button;

    void OpenSet_UIWindow();
    void CloseSet_UIWindow() { SetVisible(false); }
    void OnVolumeChanged_BGM(float BGMVolume);
    void OnVolumeChanged_SFX(float SFXVolume);
    void OnGiftCode();

    // Exactly 13 ASCII letters and digits, matched whole (a line break anywhere fails).
    static bool ValidateCode(const std::string& code);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // The checks after the platform answered who is signed in, in their order.
    void CheckAndRedeem(bool signedIn);
    static void Tip(const char* key);

    engine::UIEvent<>::Id openListener_ = 0;
    engine::UIEvent<>::Id claimListener_ = 0;
};
