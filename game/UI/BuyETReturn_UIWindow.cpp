/*
 * Shows one reward trigger and routes the window's four buttons. Open stores the trigger in
 * rewardET and fills the icon, name, upgrade button and burst from it; the info, give-up and
 * upgrade handlers read it back, and Close empties it. Keeping only closes the window, because the
 * trigger is already on the board. An upgrade waits for a video, then gives up the old trigger and
 * opens the window again on its replacement.
 */
#include "UI/BuyETReturn_UIWindow.h"

#include <string>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "UI/WindowRows.h"

void BuyETReturn_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void BuyETReturn_UIWindow::Start() {
    if (engine::GameObject* go = RaritySFXGO.get()) RaritySFX = go->GetComponent<engine::ParticleSystem>();
    // The icon's button has to be found before Bind, whose list reads RewardShow_Button.
    if (engine::Image* icon = RewardShow_Image.get())
        RewardShow_Button = icon->GetComponent<engine::Button>();
    WindowRows::Bind(this, listeners_,
                     {{RewardShow_Button, &BuyETReturn_UIWindow::OnRewardETInfo},
                      {Retention_Button, &BuyETReturn_UIWindow::OnRetentionReward},
                      {Forgo_Button, &BuyETReturn_UIWindow::OnForgoReward},
                      {Upgrade_Button, &BuyETReturn_UIWindow::OnUpgradeReward}});
}

void BuyETReturn_UIWindow::OnDestroy() {
    WindowRows::Unbind(listeners_, {RewardShow_Button, Retention_Button, Forgo_Button, Upgrade_Button});
}

void BuyETReturn_UIWindow::Open(EffectTrigger* effect) {
    // Opened by the chest window and by its own upgrade, without a console line of its own.
    SetVisible(true);
    transform()->SetAsLastSibling();
    rewardET = effect;
    if (!effect) return;
    effect->SetUIIcon(RewardShow_Image.get());
    if (engine::Text* name = RewardName_Text.get()) {
        name->text = Common::LanguageManager::GetStringByKey(effect->Name);
        name->color = EffectTriggerRarityExtend::GetColor(effect->Rarity);
    }
    UpgradeET(effect);
    RarityVFXShow(effect->Rarity);
}

// With rewardET empty, a late press on the info, give-up or upgrade button finds no trigger to act
// on.
void BuyETReturn_UIWindow::Close() {
    SetVisible(false);
    rewardET = nullptr;
    if (engine::Image* icon = RewardShow_Image.get()) icon->sprite = nullptr;
    if (engine::Text* name = RewardName_Text.get()) name->text.clear();
}

// An upgradeID of 0 or less means there is no upgrade, and the button stays hidden.
void BuyETReturn_UIWindow::UpgradeET(EffectTrigger* effect) {
    if (engine::Button* up = Upgrade_Button.get()) {
        up->gameObject()->SetActive(false);
        if (effect->upgradeID > 0) up->gameObject()->SetActive(true);
    }
}

void BuyETReturn_UIWindow::RarityVFXShow(EffectTriggerRarity rarity) {
    engine::GameObject* go = RaritySFXGO.get();
    engine::ParticleSystem* particles = RaritySFX.get();
    if (!go || !particles) return;
    // Switched off first, so that a window reopened on another trigger activates the burst anew,
    // and a rarity outside 1 to 4 leaves it off.
    go->SetActive(false);
    int r = static_cast<int>(rarity);
    if (r < 1 || r > 4) return;
    particles->startColor = EffectTriggerRarityExtend::GetColor(rarity);
    go->SetActive(true);
}

void BuyETReturn_UIWindow::OnRewardETInfo() {
    if (EffectTrigger* effect = rewardET.get()) effect->ShowInfoUI();
}

void BuyETReturn_UIWindow::OnRetentionReward() { Close(); }

void BuyETReturn_UIWindow::OnForgoReward() {
    EffectTrigger* effect = rewardET.get();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (effect && board) board->DestroyEffectTrigger(effect, true);
    Close();
}

void BuyETReturn_UIWindow::OnUpgradeReward() {
    // Remembers which trigger the video was asked for, as rewardET may change while it plays. The
    // window is held by reference too, since it may be destroyed meanwhile.
    engine::Ref<EffectTrigger> asked = rewardET;
    if (!asked) return;
    engine::Ref<BuyETReturn_UIWindow> self(this);
    WindowRows::PlayVideo([self, asked] {
        if (BuyETReturn_UIWindow* w = self.get()) w->_OnUpgradeReward(asked);
    });
}

void BuyETReturn_UIWindow::_OnUpgradeReward(const engine::Ref<EffectTrigger>& asked) {
    // The video takes a while: by its end the player may have kept, given up or replaced the trigger.
    EffectTrigger* effect = asked.get();
    if (!effect || rewardET.get() != effect) {
        Common::CLogger::LogWarn(
            "BuyETReturn_UIWindow: the upgraded trigger is no longer shown; the upgrade is dropped");
        return;
    }
    // The id, slot and board are read before OnForgoReward, which destroys the trigger they come
    // from. With upgradeID 12, the old trigger leaves its slot, then trigger 12 is requested for
    // that same slot.
    std::int32_t upgradeID = effect->upgradeID;
    EffectTriggerSlot* slot = effect->slot.get();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board || !slot) {
        Common::CLogger::LogError("BuyETReturn_UIWindow: the trigger to upgrade has no slot on the board");
        return;
    }
    OnForgoReward();
    // OnForgoReward has already closed the window, so it stays closed when no upgraded trigger
    // comes back.
    if (EffectTrigger* upgraded = board->GetEffectTrigger(upgradeID, slot)) Open(upgraded);
}
