/*
 * Pays an entering coin Value for each trigger in its chain, coin.chainET, counting either every
 * entry or each distinct trigger once. The count is clamped to int32 and multiplied with
 * saturation before AddEarn books the result. Nothing is kept between coins, so ResetData is
 * empty.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_ChainLength.h"

#include <algorithm>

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

void AddMoney_ChainLength::ResetData() {
}

void AddMoney_ChainLength::OnEnterTrigger(DropCoin& coin) {
    std::int32_t n = 0;
    // A chain of A, B, A with Value 5 pays 10 in this branch and 15 in the other.
    if (isRemoveDuplicates) {
        std::vector<const EffectTrigger*> seen;
        // Triggers are compared by pointer, so two placed triggers of the same kind count as two.
        for (const auto& t : coin.chainET)
            if (std::find(seen.begin(), seen.end(), t.get()) == seen.end()) seen.push_back(t.get());
        n = Sat::Clamp(static_cast<std::int64_t>(seen.size()));
    } else {
        n = Sat::Clamp(static_cast<std::int64_t>(coin.chainET.size()));
    }
    std::int32_t x = Sat::Mul(n, Value);
    AddEarn(coin, x);
    engine::Debug::LogParts(
        {"AddMoney_ChainLength：获得 ", std::to_string(x), " 金币，长度", std::to_string(n)});
}

std::string AddMoney_ChainLength::GetIntroduce() {
    return LanguageManager::GetStringByKey(isRemoveDuplicates ? "AddMoney_ChainLength_1" : "AddMoney_ChainLength_2", {std::to_string(Value)});
}

void AddMoney_ChainLength::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "isRemoveDuplicates", isRemoveDuplicates, errors, engine::Need::Optional);
    engine::data::Read(json, "Value", Value, errors);
}
