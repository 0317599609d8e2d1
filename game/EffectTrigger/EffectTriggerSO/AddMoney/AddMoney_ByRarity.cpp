/*
 * Pays a coin perAmount times the number of placed triggers whose rarity equals Rarity. The count
 * is taken from the board afresh at each entry, so triggers added or removed in between change the
 * next payment.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ByRarity.h"

#include "EffectTrigger/EffectTriggerRarityExtend.h"

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MoneyMath.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

using Common::LanguageManager;
namespace Sat = Common::SaturatingMath;

// Empty because no running total is kept between entries.
void AddMoney_ByRarity::ResetData() {
}

void AddMoney_ByRarity::OnEnterTrigger(DropCoin& coin) {
    std::int32_t n = 0;
    if (EffectTriggerManager* board = boundManager())
        n = Sat::Clamp(static_cast<std::int64_t>(board->GetEffectTriggers(Rarity).size()));
    else
        engine::Debug::LogWarning("AddMoney_ByRarity: no board to count on; nothing added");
    // With perAmount 4 and two triggers of this rarity x is 8. The multiplication saturates, so a
    // huge perAmount stops at the integer limit instead of wrapping round. Without a board n is 0
    // and so is x.
    std::int32_t x = Sat::Mul(perAmount, n);
    AddEarn(coin, x);
    engine::Debug::LogParts(
        {"AddMoney_ByRarity：有", std::to_string(n), "个目标Rarity， 获得 ", std::to_string(x), " 金币"});
}

std::string AddMoney_ByRarity::GetIntroduce() {
    return LanguageManager::GetStringByKey("AddMoney_ByRarity", {EffectTriggerRarityExtend::GetString(Rarity), std::to_string(perAmount)});
}

void AddMoney_ByRarity::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "perAmount", perAmount, errors);
    EffectTriggerRarityExtend::Read(json, "Rarity", Rarity, errors);
}
