/*
 * Pays an entering coin one amount drawn at random, where each amount has its weight at the same
 * index of probabilitys. FromJson fills both lists, GetRandomAmount draws from them and
 * OnEnterTrigger books the result with AddEarn.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/Lottery_AddMoney.h"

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

void Lottery_AddMoney::ResetData() {
}

void Lottery_AddMoney::OnEnterTrigger(DropCoin& coin) {
    std::int32_t x = GetRandomAmount();
    AddEarn(coin, x);
    engine::Debug::LogParts({"效果区域：获得 ", std::to_string(x), " 金币"});
}

std::string Lottery_AddMoney::GetIntroduce() {
    std::string list;
    for (std::size_t i = 0; i < amounts.size(); ++i) list.append(i ? "," : "").append(std::to_string(amounts[i]));
    return LanguageManager::GetStringByKey("Lottery_AddMoney", {list});
}

void Lottery_AddMoney::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    bool a = engine::data::ReadArray(json, "amounts", amounts, errors);
    bool p = engine::data::ReadArray(json, "probabilitys", probabilitys, errors);
    // Lengths are compared only when both lists were read, since an unread one would say nothing
    // about the pairing.
    if (a && p) MoneyMath::CheckPaired(amounts.size(), probabilitys.size(), "amounts", errors);
}

std::int32_t Lottery_AddMoney::GetRandomAmount() {
    if (amounts.empty()) {
        engine::Debug::LogWarning("Lottery_AddMoney: no amounts to pick from; nothing added");
        return 0;
    }
    // Weights 1 and 3 total 4: a draw of 0 gives index 0, draws 1 to 3 give index 1.
    std::size_t i = MoneyMath::PickWeighted(probabilitys);
    // An index past the end, possible with more weights than amounts, falls back to the first
    // amount.
    return i < amounts.size() ? amounts[i] : amounts[0];
}
