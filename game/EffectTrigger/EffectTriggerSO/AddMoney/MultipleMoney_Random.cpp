/*
 * Multiplies an entering coin's income by a factor drawn at random, each factor having its weight
 * at the same index of probabilitys. OnEnterTrigger reads the income, draws through
 * GetRandomAmount, stores the product and shows the nominal change on the bound trigger. The
 * description lists the factors but not their weights.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_Random.h"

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

void MultipleMoney_Random::ResetData() {
}

void MultipleMoney_Random::OnEnterTrigger(DropCoin& coin) {
    std::int32_t old = coin.TotalIncome();
    // This test must come before the draw, because GetRandomAmount falls back to the first element
    // and would read past an empty list.
    if (multiples.empty()) {
        engine::Debug::LogWarning("MultipleMoney_Random: no multiples to pick from; the income stays");
        return;
    }
    // With income 100, a draw of 0.5 stores 50 and shows -50, and a draw of 2 stores 200 and shows
    // 100.
    MoneyMath::MultiplyResult r = MoneyMath::Multiply(old, GetRandomAmount());
    coin.SetTotalIncome(r.income);
    if (EffectTrigger* t = boundTrigger()) t->TryShowEarn_OnTriggerEnter(r.shown);
    engine::Debug::LogParts({"MultipleMoney_Random：获得 ", std::to_string(r.shown), " 金币，当前收入 ",
                             std::to_string(coin.TotalIncome())});
}

std::string MultipleMoney_Random::GetIntroduce() {
    return LanguageManager::GetStringByKey("MultipleMoney_Random", {ConvertListToString(multiples)});
}

void MultipleMoney_Random::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    bool m = engine::data::ReadArray(json, "multiples", multiples, errors);
    bool p = engine::data::ReadArray(json, "probabilitys", probabilitys, errors);
    if (m && p) MoneyMath::CheckPaired(multiples.size(), probabilitys.size(), "multiples", errors);
}

float MultipleMoney_Random::GetRandomAmount() {
    std::size_t i = MoneyMath::PickWeighted(probabilitys);
    // With more weights than factors the index can lie past the end; the first factor is used
    // then.
    return i < multiples.size() ? multiples[i] : multiples[0];
}

std::string MultipleMoney_Random::ConvertListToString(const std::vector<float>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The separator goes before every element but the first, so 0.5 and 2 become "0.5x, 2x".
        if (i) text += ", ";
        text += FloatText(list[i]);
        text += 'x';
    }
    return text;
}
