/*
 * Pays every entering coin the same Value through the base class's AddEarn, which books it on the
 * coin and on the bound trigger's display. No state changes during play, so ResetData has nothing
 * to clear.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_EffectSO.h"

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

void AddMoney_EffectSO::ResetData() {
}

void AddMoney_EffectSO::OnEnterTrigger(DropCoin& coin) {
    // A negative Value lowers the income to 0 at the least, while the trigger shows the full
    // amount.
    AddEarn(coin, Value);
    engine::Debug::LogParts({"效果区域：获得 ", std::to_string(Value), " 金币"});
}

std::string AddMoney_EffectSO::GetIntroduce() {
    return LanguageManager::GetStringByKey("AddMoneySO", {std::to_string(Value)});
}

void AddMoney_EffectSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
}
