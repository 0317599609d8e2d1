/*
 * Lets the player open owned chests one at a time. Start wires the three buttons, and showing the
 * window rereads the count from ChestManager. A press to open passes two checks, chests left and a
 * free board slot, before OpenChest runs; the count, the sound and the reward window follow in
 * that order.
 */
#include "UI/Chest_UIWindow.h"

#include <string>

#include "ChestManager.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/WindowRows.h"

void Chest_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void Chest_UIWindow::Start() {
    WindowRows::Bind(this, listeners_,
                     {{open_Button, &Chest_UIWindow::OpenChest_UIWindow},
                      {OpenET_Button, &Chest_UIWindow::OpenChestET},
                      {OpenInfo_Button, &Chest_UIWindow::OnInfoTips}});
}

void Chest_UIWindow::OnDestroy() {
    WindowRows::Unbind(listeners_, {open_Button, OpenET_Button, OpenInfo_Button});
}

void Chest_UIWindow::OpenChest_UIWindow() {
    ShowOnTop("OpenChest_UIWindow");
    RefreshChest();
}

void Chest_UIWindow::CloseChest_UIWindow() { SetVisible(false); }

void Chest_UIWindow::RefreshChest() {
    ChestManager* chests = ChestManager::Instance();
    // A missing manager shows as "x0", the same as owning none; three chests give "x3".
    if (chestETNumber_Text)
        chestETNumber_Text->text = std::string("x").append(std::to_string(chests ? chests->currentChestNumber() : 0));
}

void Chest_UIWindow::OpenChestET() {
    ChestManager* chests = ChestManager::Instance();
    // Having no chest ends the press silently, while a full board shows a tip. Either way
    // OpenChest is never reached.
    if (!chests || chests->currentChestNumber() <= 0) return;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board || !board->GetEmptySlot()) {
        WindowRows::Tip(tips1);
        return;
    }
    EffectTrigger* effect = chests->OpenChest();
    if (!effect) {
        Common::CLogger::LogError("OnBuy_ShopWindow：意外的原因导致GetEffectTrigger_Random失败");
        return;
    }
    // Read again after OpenChest, so the label shows the number it leaves behind.
    RefreshChest();
    if (auto* audio = Common::AudioManager::Instance()) audio->PlaySFX(audioSource.get(), audioClip);
    if (BuyETReturn_UIWindow* reward = ETReward_UIWindow.get()) reward->Open(effect);
}

void Chest_UIWindow::OnInfoTips() { WindowRows::Tip(info_Tips); }
