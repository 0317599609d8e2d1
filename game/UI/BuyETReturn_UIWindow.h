#pragma once
#include "EffectTrigger/EffectTriggerRarity.h"
#include "UI/UIWindow.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class EffectTrigger;

// The chest reward: the trigger a chest just placed on the board, to be kept, given up (taken off the
// board again) or, when it has an upgrade, replaced in its slot by the upgrade after a rewarded video.
class BuyETReturn_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(BuyETReturn_UIWindow)
  public:
    BuyETReturn_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped. The icon's
    // button and the burst are taken at start, and a copy shows no reward until it is opened.
    static constexpr auto CopiedFields() {
        return engine::Fields(&BuyETReturn_UIWindow::RewardShow_Image,
                              &BuyETReturn_UIWindow::Retention_Button, &BuyETReturn_UIWindow::Forgo_Button,
                              &BuyETReturn_UIWindow::Upgrade_Button, &BuyETReturn_UIWindow::RaritySFXGO,
                              &BuyETReturn_UIWindow::RewardName_Text);
    }
    BuyETReturn_UIWindow(const BuyETReturn_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Image> RewardShow_Image;
    engine::Ref<engine::Button> RewardShow_Button;  // taken from the icon's object at start
    engine::Ref<engine::Button> Retention_Button;
    engine::Ref<engine::Button> Forgo_Button;
    engine::Ref<engine::Button> Upgrade_Button;
    engine::Ref<engine::GameObject> RaritySFXGO;
    engine::Ref<engine::ParticleSystem> RaritySFX;  // taken from RaritySFXGO at start
    // The trigger's name under its icon, in its rarity's colour (as the rune cells show it).
    engine::Ref<engine::Text> RewardName_Text;
    // A live trigger on the board, already saved in its slot; none while the window is closed.
    engine::Ref<EffectTrigger> rewardET;

    void Open(EffectTrigger* rewardET);
    void Close();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnRewardETInfo();
    void OnRetentionReward();
    void OnForgoReward();
    void OnUpgradeReward();
    // The upgrade's reward for the trigger shown when the video was asked for.
    void _OnUpgradeReward(const engine::Ref<EffectTrigger>& asked);
    void UpgradeET(EffectTrigger* effect);
    void RarityVFXShow(EffectTriggerRarity rarity);

    engine::UIEvent<>::Id listeners_[4] = {};
};
