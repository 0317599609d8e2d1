/*
 * Supplies the binding, the earning step and the number formatting shared by the effect kinds.
 * Init stores the trigger and its manager as refs, and the accessors hand them out as pointers
 * that can be null, so callers test them before use.
 */
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

#include <cstdio>

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Helper/SaturatingMath.h"

void EffectTriggerSO::Init(EffectTrigger* trigger) {
    effectTrigger = trigger;
    // A null trigger clears the manager too, so no earlier binding lingers.
    effectTriggerManager = trigger ? trigger->effectTriggerManager : engine::Ref<EffectTriggerManager>();
}

EffectTrigger* EffectTriggerSO::boundTrigger() const { return effectTrigger.get(); }
EffectTriggerManager* EffectTriggerSO::boundManager() const { return effectTriggerManager.get(); }

void EffectTriggerSO::AddEarn(DropCoin& coin, std::int32_t x) {
    coin.SetTotalIncome(Common::SaturatingMath::Add(coin.TotalIncome(), x));
    if (EffectTrigger* t = effectTrigger.get()) t->TryShowEarn_OnTriggerEnter(x);
}

std::string EffectTriggerSO::FloatText(float value) {
    // Ample room: a long result such as -1.234567E+10 takes 13 characters.
    char buf[32];
    // The upper-case exponent of the general format: 1E+07.
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}
