/*
 * Counts the coins that enter and picks one of two payments by comparing the count with amount.
 * The count, currentAmount, is the only per-play state, and ResetData returns it to the first
 * stage.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_TwoStage.h"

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

void AddMoney_TwoStage::ResetData() {
    currentAmount = 0;
}

void AddMoney_TwoStage::OnEnterTrigger(DropCoin& coin) {
    // The count does not yet include this coin. With amount 2, coins one to three see 0, 1 and 2
    // and get earn_0; the fourth sees 3 and gets earn_1.
    std::int32_t e = currentAmount > amount ? earn_1 : earn_0;
    currentAmount = Sat::Add(currentAmount, 1);
    AddEarn(coin, e);
    engine::Debug::LogParts({"效果区域：获得 ", std::to_string(e), " 金币"});
}

std::string AddMoney_TwoStage::GetIntroduce() {
    return LanguageManager::GetStringByKey("AddMoney_TwoStage", {std::to_string(amount), std::to_string(earn_0), std::to_string(earn_1)});
}

void AddMoney_TwoStage::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "amount", amount, errors);
    engine::data::Read(json, "earn_0", earn_0, errors);
    engine::data::Read(json, "earn_1", earn_1, errors);
}
