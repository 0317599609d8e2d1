/*
 * Grants one reward by looking its name up in a fixed table and calling the matching function with
 * its number. Each function finds the manager that owns the value and passes the number on; when
 * that manager is absent, nothing is granted. For triggers the number is a catalogue id, so it is
 * checked and an empty board slot found before anything is placed or unlocked.
 */
#include "RewardManager.h"

#include <string>
#include <string_view>

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "TipsManager.h"

using Common::CLogger;

namespace {

struct Row {
    std::string_view name;
    // Returns void, so _AddEffectTrigger, which returns the trigger, enters the table through a
    // lambda that drops the result.
    void (*grant)(std::int32_t);
};

}  // namespace

void RewardManager::ClaimReward(const RewardData& data) {
    // Exact names, letter case included.
    static const Row table[] = {
        {"Zorbel", &RewardManager::_AddDropCoin},
        {"DropCoin", &RewardManager::_AddDropCoin},
        {"EffectTrigger", [](std::int32_t id) { _AddEffectTrigger(id); }},
        {"Rune", [](std::int32_t id) { _AddEffectTrigger(id); }},
        {"ETChest", &RewardManager::_AddETChest},
        {"RuneChest", &RewardManager::_AddETChest},
        {"Money", &RewardManager::_AddMoney},
    };
    for (const Row& row : table)
        if (row.name == data.name) {
            row.grant(data.number);
            return;
        }
    // No row matched, so nothing is granted; "money" ends here, as only "Money" is listed.
    CLogger::LogError(data.name + " : " + std::to_string(data.number));
}

void RewardManager::_AddDropCoin(std::int32_t rewardCount) {
    if (DropCoinManager* loop = DropCoinManager::Instance())
        loop->AddDropCoin(rewardCount);
    else
        CLogger::LogError("RewardManager: no drop-coin stock for " + std::to_string(rewardCount) +
                          " drop coins");
}

EffectTrigger* RewardManager::_AddEffectTrigger(std::int32_t id) {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) {
        CLogger::LogError("RewardManager: no board for trigger " + std::to_string(id));
        return nullptr;
    }
    // The id comes from outside: one the catalogue does not hold must neither be placed nor unlocked.
    const EffectTriggerListSO* list = board->EffectTriggerList.get();
    // The null test comes first, so IsValidID is not called without a list.
    if (!list || !list->IsValidID(id)) {
        CLogger::LogError("RewardManager: refused trigger id " + std::to_string(id) +
                          " (not in the catalogue)");
        return nullptr;
    }
    EffectTriggerSlot* slot = board->GetEmptySlot();
    if (!slot) {
        CLogger::LogError("RewardManager: no empty slot for trigger " + std::to_string(id) +
                          "; the reward is lost");
        if (TipsManager* tips = TipsManager::Instance.get())
            tips->ShowTip(Common::LanguageManager::GetStringByKey(tips_SlotFull));
        return nullptr;
    }
    EffectTrigger* effect = board->GetEffectTrigger(id, slot);
    // Reached only once a slot was found, so a reward lost to a full board does not unlock its id.
    if (ETManualManager* manual = ETManualManager::Instance()) manual->UnlockIDs({id});
    return effect;
}

void RewardManager::_AddETChest(std::int32_t rewardCount) {
    if (ChestManager* chests = ChestManager::Instance()) chests->AddChest(rewardCount);
}

// With no money manager the amount is not kept for later; the log line is its only trace.
void RewardManager::_AddMoney(std::int32_t rewardCount) {
    if (GoldCoinManager* money = GoldCoinManager::Instance.get())
        money->Add(rewardCount);
    else
        CLogger::LogError("RewardManager: no money to add " + std::to_string(rewardCount) + " to");
}
