/*
 * Keeps a monster's hit points and runs its death. A hit goes through OnHurt, which subtracts it
 * and, once nothing is left, calls OnDeath; that invalidates the trigger and then hands over to
 * the kind's own Effect_OnDeathCall. Init and ResetData both refill to MaxHP.
 */
#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"

#include "DamageNumberManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void Monster_EffectTriggerSO::Init(EffectTrigger* trigger) {
    EffectTriggerSO::Init(trigger);
    _currentHP = MaxHP;
}

void Monster_EffectTriggerSO::ResetData() { _currentHP = MaxHP; }

engine::Vector3 Monster_EffectTriggerSO::TriggerPosition() const {
    EffectTrigger* t = boundTrigger();
    return t ? t->transform()->position() : engine::Vector3{};
}

std::string_view Monster_EffectTriggerSO::TriggerName() const {
    EffectTrigger* t = boundTrigger();
    return t ? std::string_view(t->Name) : std::string_view();
}

void Monster_EffectTriggerSO::OnHurt(EffectTriggerSO* etAttacker, std::int32_t atk) {
    if (_currentHP <= 0) return;
    // With 20 left, an atk of 25 gives -5 and leads to death, while an atk of -5 heals to 25.
    _currentHP = Common::SaturatingMath::Sub(_currentHP, atk);
    if (DamageNumberManager* numbers = DamageNumberManager::Instance()) numbers->ShowHPNumber(TriggerPosition(), atk);
    engine::Debug::LogParts({"OnHurt：", (etAttacker ? etAttacker->typeName() : "null"), " 攻击 ",
                             TriggerName(), "，攻击力", std::to_string(atk)});
    if (_currentHP <= 0) OnDeath(etAttacker);
}

void Monster_EffectTriggerSO::OnDeath(EffectTriggerSO* etAttacker) {
    // Clears an overshoot such as -5 before the death effect runs.
    _currentHP = 0;
    if (EffectTrigger* t = boundTrigger()) t->Invalidate();
    Effect_OnDeathCall(etAttacker);
}

void Monster_EffectTriggerSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "MaxHP", MaxHP, errors);
}
