/*
 * Multiplies the income an entering coin already has by Value. MoneyMath::Multiply returns two
 * numbers: the new income, which is stored on the coin, and the nominal change, which the bound
 * trigger shows. AddEarn is not used, because the new total is set outright.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_ETSO.h"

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

void MultipleMoney_ETSO::ResetData() {
}

void MultipleMoney_ETSO::OnEnterTrigger(DropCoin& coin) {
    std::int32_t old = coin.TotalIncome();
    MoneyMath::MultiplyResult r = MoneyMath::Multiply(old, Value);
    coin.SetTotalIncome(r.income);
    // Income 100 with Value 1.5 is stored as 150 and shows 50; with Value -1 it is stored as 0 and
    // shows -200.
    if (EffectTrigger* t = boundTrigger()) t->TryShowEarn_OnTriggerEnter(r.shown);
    engine::Debug::LogParts({"MultipleMoney_ETSO：获得 ", std::to_string(r.shown), " 金币，当前收入 ",
                             std::to_string(coin.TotalIncome())});
}

std::string MultipleMoney_ETSO::GetIntroduce() {
    return LanguageManager::GetStringByKey("MultipleMoney_ETSO", {FloatText(Value)});
}

void MultipleMoney_ETSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
}
