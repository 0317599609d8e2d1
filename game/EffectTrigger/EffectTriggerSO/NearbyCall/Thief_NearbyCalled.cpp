/*
 * Ends entering coins while counting them, and turns that count into new coins on a nearby call.
 * OnEnterTrigger raises _currentCoinNumber, OnNearbyCall spends it and sets it back to 0, so each
 * call pays only for coins swallowed since the last one.
 */
#include "EffectTrigger/EffectTriggerSO/NearbyCall/Thief_NearbyCalled.h"

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "engine/log/Debug.h"

namespace Sat = Common::SaturatingMath;

void Thief_NearbyCalled::OnEnterTrigger(DropCoin& coin) {
    // Income and name are read before FinalityDropCoin ends the coin, because the shown loss and
    // the log still need them.
    std::int32_t income = coin.TotalIncome();
    std::string coinName = coin.gameObject()->name;
    EffectTriggerSOUtilities::FinalityDropCoin(&coin, false);
    if (EffectTrigger* t = boundTrigger()) t->TryShowEarn_OnTriggerEnter(Sat::Sub(0, income));
    _currentCoinNumber = Sat::Add(_currentCoinNumber, 1);
    engine::Debug::LogParts({"Thief_NearbyCalled：终结一个DropCoin(DT为Coin的) ", coinName, ", loss ",
                             std::to_string(Sat::Sub(0, income))});
}

void Thief_NearbyCalled::OnNearbyCall() {
    // Three swallowed coins with multiple at 2 give six copies.
    std::int32_t n = Sat::Mul(_currentCoinNumber, multiple);
    EffectTrigger* t = boundTrigger();
    DropCoin* from = EffectTriggerSOUtilities::CoinTemplate(CoinPrefab.get());
    // Without a template the loop makes no pass, and with nothing swallowed n is 0.
    for (std::int32_t i = 0; i < n && from; ++i) {
        engine::GameObject* copy = EffectTriggerSOUtilities::CopyDropCoin(t, from);
        // It falls out of the thief without being swallowed again.
        if (t && copy) t->AddTempIgnore(copy->GetComponent<DropCoin>());
    }
    engine::Debug::LogParts({"Thief_NearbyCalled：产生 ", std::to_string(n), " 个Coin"});
    _currentCoinNumber = 0;
}

std::string Thief_NearbyCalled::GetIntroduce() {
    return "Finality Coin revenue goes to zero, if caught by the police will spit " + std::to_string(multiple) + "x ";
}
