/*
 * Opens or closes the tutorial overlay at set-up according to a saved flag; completing the
 * tutorial sets that flag and hands out the rewards.
 */
#include "GameGlobalManager.h"

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"

void GameGlobalManager::Init() {
    GuideUI_1* guide = Guide_1.get();
    if (!guide) {
        engine::Debug::LogError("GameGlobalManager: no tutorial overlay wired");
        return;
    }
    if (Common::PlayerPrefsExtend::GetInt(saveKey_Guide_1, 0) != 0)
        guide->CloseGuideUI_1();
    else
        guide->OpenGuideUI_1();
}

void GameGlobalManager::CompleteGuide_1() {
    // Any non-zero value makes later set-ups close the overlay.
    Common::PlayerPrefsExtend::SaveInt(saveKey_Guide_1, 1);
    // Each reward depends only on its own manager, so a missing one does not block the others.
    if (GoldCoinManager* money = GoldCoinManager::Instance.get()) money->Add(kRewardMoney);
    if (ChestManager* chests = ChestManager::Instance())
        chests->currentChestNumber(chests->currentChestNumber() + kRewardChests);
    if (DropCoinManager* coins = DropCoinManager::Instance()) coins->AddDropCoin(kRewardDropCoins);
}
