/*
 * Pays each coin the current earn and then raises earn by Growth, so the payment changes from coin
 * to coin. Init and ResetData both set earn back to initEarn. One of them must run after FromJson,
 * which fills initEarn and Growth but not earn.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_Growth.h"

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

void AddMoney_Growth::Init(EffectTrigger* trigger) {
    EffectTriggerSO::Init(trigger);
    earn = initEarn;
}

void AddMoney_Growth::ResetData() {
    earn = initEarn;
}

void AddMoney_Growth::OnEnterTrigger(DropCoin& coin) {
    std::int32_t x = earn;
    AddEarn(coin, x);
    engine::Debug::LogParts(
        {"AddMoney_Growth：获得 ", std::to_string(x), " 金币，成长值为", std::to_string(Growth)});
    // Growing after the payment gives the first coin exactly initEarn: 10 with a Growth of 5 pays
    // 10, 15, 20.
    earn = Sat::Add(earn, Growth);
}

std::string AddMoney_Growth::GetIntroduce() {
    return LanguageManager::GetStringByKey("AddMoney_Growth", {std::to_string(initEarn), std::to_string(Growth)});
}

void AddMoney_Growth::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "initEarn", initEarn, errors);
    engine::data::Read(json, "Growth", Growth, errors);
}
