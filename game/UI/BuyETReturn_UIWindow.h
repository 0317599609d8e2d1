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
    BuyETReturn_UIWindow(const BuyETReturn_UIWindow& o)
        : UIWindow(o),
          RewardShow_Image(o.RewardShow_Image),
          Retention_Button(o.Retention_Button),
          Forgo_Button(o.Forgo_Button),
          Upgrade_Button(o.Upgrade_Button),
          RaritySFXGO(o.RaritySFXGO),
          RewardName_Text(o.RewardName_Text) {}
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
