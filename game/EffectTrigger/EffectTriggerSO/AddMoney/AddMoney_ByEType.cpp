/*
 * Pays a coin by counting, at the moment it enters, the placed triggers that match EType and
 * multiplying the count by perAmount. The board supplies the count, and AddEarn credits the coin
 * with the product.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ByEType.h"

#include "EffectTrigger/EffectTriggerTypeExtend.h"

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

// Empty because a coin's entry changes neither perAmount nor EType.
void AddMoney_ByEType::ResetData() {
}

void AddMoney_ByEType::OnEnterTrigger(DropCoin& coin) {
    std::int32_t n = 0;
    if (EffectTriggerManager* board = boundManager())
        n = Sat::Clamp(static_cast<std::int64_t>(board->GetEffectTriggers(EType).size()));
    else
        engine::Debug::LogWarning("AddMoney_ByEType: no board to count on; nothing added");
    // With perAmount 5 and three matching triggers x is 15. A trigger sharing several bits with
    // EType still counts once. Without a board n stays 0, so x is 0.
    std::int32_t x = Sat::Mul(perAmount, n);
    AddEarn(coin, x);
    engine::Debug::LogParts(
        {"效果区域：有", std::to_string(n), "个目标Type对象， 获得 ", std::to_string(x), " 金币"});
}

std::string AddMoney_ByEType::GetIntroduce() {
    return LanguageManager::GetStringByKey("AddMoney_ByEType", {EffectTriggerTypeExtend::GetString(EType), std::to_string(perAmount)});
}

void AddMoney_ByEType::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "perAmount", perAmount, errors);
    EffectTriggerTypeExtend::Read(json, "EType", EType, errors);
}
