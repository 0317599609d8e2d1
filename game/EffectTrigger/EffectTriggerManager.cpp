#include "EffectTrigger/EffectTriggerManager.h"

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"

EffectTriggerManager::EffectTriggerManager(const EffectTriggerManager& o)
    : Common::MonoSingleton<EffectTriggerManager>(o), EffectTriggerList(o.EffectTriggerList) {}

std::vector<EffectTrigger*> EffectTriggerManager::GetEffectTriggers(EffectTriggerType type) const {
    std::vector<EffectTrigger*> out;
    for (const auto& ref : effectTriggers)
        if (EffectTrigger* t = ref.get(); t && EffectTriggerTypeExtend::IsContain(t->Type, type)) out.push_back(t);
    return out;
}

std::vector<EffectTrigger*> EffectTriggerManager::GetEffectTriggers(EffectTriggerRarity rarity) const {
    std::vector<EffectTrigger*> out;
    for (const auto& ref : effectTriggers)
        if (EffectTrigger* t = ref.get(); t && t->Rarity == rarity) out.push_back(t);
    return out;
}
