/*
 * Turns hits on this monster into money, while coin entries and the death call only write a log
 * line. OnHurt first lets the base class handle the hit, then pays earn times atk straight to the
 * play loop's settlement instead of to a coin. The number is shown at the trigger's position.
 */
#include "EffectTrigger/EffectTriggerSO/Monster/HurtAddMoney_Monster.h"

#include "DamageNumberManager.h"
#include "DropCoin/DropCoinManager.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void HurtAddMoney_Monster::OnEnterTrigger(DropCoin&) {
    engine::Debug::LogParts({"HurtAddMoney_Monster ", TriggerName(), "：nothing"});
}

void HurtAddMoney_Monster::OnHurt(EffectTriggerSO* etAttacker, std::int32_t atk) {
    // The payout below uses the atk passed in, not the hit points actually lost.
    Monster_EffectTriggerSO::OnHurt(etAttacker, atk);
    // Every hit pays, the killing one and those on a dead monster too.
    std::int32_t g = Common::SaturatingMath::Mul(earn, atk);
    // With earn 3, a hit of 4 gives 12 and a heal of -2 gives -6. Display and payment check their
    // managers separately, so the money is added even when no number can be shown.
    if (DamageNumberManager* numbers = DamageNumberManager::Instance()) numbers->ShowEarnNumber(TriggerPosition(), g);
    if (DropCoinManager* loop = DropCoinManager::Instance()) loop->AddMoney_Settlement(g);
    engine::Debug::LogParts({"HurtAddMoney_Monster ", TriggerName(), " OnHurt：受到", std::to_string(atk),
                             "伤害，获得 ", std::to_string(g), " 金币"});
}

void HurtAddMoney_Monster::Effect_OnDeathCall(EffectTriggerSO*) {
    engine::Debug::LogParts({"HurtAddMoney_Monster ", TriggerName(), " OnDeath：nothing"});
}

std::string HurtAddMoney_Monster::GetIntroduce() {
    return Common::LanguageManager::GetStringByKey("HurtAddMoney_Monster", {std::to_string(earn)});
}

void HurtAddMoney_Monster::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    Monster_EffectTriggerSO::FromJson(json, errors);
    engine::data::Read(json, "earn", earn, errors, engine::Need::Optional);
}
