/*
 * Ends the coins that enter, counts them, and on death releases new coins in proportion to that
 * count. OnEnterTrigger ends a coin through EffectTriggerSOUtilities, and Effect_OnDeathCall makes
 * the copies, at this trigger or at the spawn point. The count _currentCoinNumber links the two
 * and is cleared by a death as well as by ResetData.
 */
#include "EffectTrigger/EffectTriggerSO/Monster/FinalityCoin_Monster.h"

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

namespace Sat = Common::SaturatingMath;

void FinalityCoin_Monster::ResetData() {
    Monster_EffectTriggerSO::ResetData();
    _currentCoinNumber = 0;
}

void FinalityCoin_Monster::OnEnterTrigger(DropCoin& coin) {
    // Income and name are read before the coin is ended, because an unpaid coin is destroyed at
    // once. An income of 30 gives a loss of -30 when isEarnToZero is set; a paid coin shows 0.
    std::int32_t loss = isEarnToZero ? Sat::Sub(0, coin.TotalIncome()) : 0;
    std::string coinName = coin.gameObject()->name;
    EffectTriggerSOUtilities::FinalityDropCoin(&coin, !isEarnToZero);
    if (EffectTrigger* t = boundTrigger()) t->TryShowEarn_OnTriggerEnter(loss);
    _currentCoinNumber = Sat::Add(_currentCoinNumber, 1);
    engine::Debug::LogParts({"FinalityCoin_Monster ", TriggerName(), "：终结一个DropCoin(DT为Coin的) ",
                             coinName, ", loss ", std::to_string(loss)});
}

void FinalityCoin_Monster::Effect_OnDeathCall(EffectTriggerSO*) {
    // Three ended coins with multiple 2 release 6. A product of 0 or less releases none, as the
    // loop never starts.
    std::int32_t n = Sat::Mul(_currentCoinNumber, multiple);
    EffectTrigger* t = boundTrigger();
    // A null template also stops the loop before its first pass.
    DropCoin* from = EffectTriggerSOUtilities::CoinTemplate(CoinPrefab.get());
    for (std::int32_t i = 0; i < n && from; ++i) {
        if (isCreateInThis) {
            engine::GameObject* copy = EffectTriggerSOUtilities::CopyDropCoin(t, from);
            // The copy appears at the very trigger that ends coins, so it is put on the ignore
            // list to get away.
            if (t && copy) t->AddTempIgnore(copy->GetComponent<DropCoin>());
        } else {
            EffectTriggerSOUtilities::CopyDropCoin_FromSpwan(from);
        }
    }
    engine::Debug::LogParts({"FinalityCoin_Monster Death：产生 ", std::to_string(n), " 个Coin"});
    // Starting again from 0 keeps a later death from releasing coins for the same entries twice.
    _currentCoinNumber = 0;
}

std::string FinalityCoin_Monster::GetIntroduce() {
    using Common::LanguageManager;
    std::string first = LanguageManager::GetStringByKey(isEarnToZero ? "FinalityCoin_Monster_1_1" : "FinalityCoin_Monster_1_2");
    std::string second = LanguageManager::GetStringByKey(
        isCreateInThis ? "FinalityCoin_Monster_2_1" : "FinalityCoin_Monster_2_2", {std::to_string(multiple)});
    return first + ", " + second;
}

void FinalityCoin_Monster::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    Monster_EffectTriggerSO::FromJson(json, errors);
    engine::data::Read(json, "multiple", multiple, errors, engine::Need::Optional);
    engine::data::Read(json, "isCreateInThis", isCreateInThis, errors, engine::Need::Optional);
    engine::data::Read(json, "isEarnToZero", isEarnToZero, errors, engine::Need::Optional);
}
