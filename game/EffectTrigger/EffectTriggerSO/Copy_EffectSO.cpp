/*
 * Makes a second coin when one enters. The flag decides whether the copy is moved to this trigger
 * or stays at the spawn point; both ways go through the shared coin utilities, which return null
 * when no copy could be made.
 */
#include "EffectTrigger/EffectTriggerSO/Copy_EffectSO.h"

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void Copy_EffectSO::OnEnterTrigger(DropCoin& coin) {
    EffectTrigger* self = boundTrigger();
    engine::GameObject* copy = isCreateInThis ? EffectTriggerSOUtilities::CopyDropCoin(self, &coin)
                                              : EffectTriggerSOUtilities::CopyDropCoin_FromSpwan(&coin);
    // Without this entry a copy placed on the trigger could set it off at once and be copied
    // again, and so on.
    if (self && copy) self->AddTempIgnore(copy->GetComponent<DropCoin>());
    engine::Debug::Log("Copy_EffectSO：复制一个DropCoin " + (copy ? copy->name : std::string("null")) +
                       ",isCreateInThis " + (isCreateInThis ? "True" : "False"));
}

std::string Copy_EffectSO::GetIntroduce() {
    return Common::LanguageManager::GetStringByKey(isCreateInThis ? "Copy_EffectSO_1" : "Copy_EffectSO_2");
}

void Copy_EffectSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "isCreateInThis", isCreateInThis, errors, engine::Need::Optional);
}
