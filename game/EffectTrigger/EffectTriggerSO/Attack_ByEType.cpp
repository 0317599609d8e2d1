/*
 * Lets a trigger attack its surroundings each time a coin enters. OnEnterTrigger gathers the
 * triggers in range that match EType, sends atk to each of their effects that implements IHP, and
 * plays a visual for each hit. Range, position and name all come from the bound trigger, so an
 * unbound effect finds no targets. The same atk serves for harm and healing, and GetIntroduce
 * words the two cases differently.
 */
#include "EffectTrigger/EffectTriggerSO/Attack_ByEType.h"

#include <cstdlib>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/Interface/IHP.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "VFXManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

std::vector<EffectTrigger*> Attack_ByEType::GetTargetNearbyET(EffectTriggerType type) const {
    std::vector<EffectTrigger*> out;
    EffectTrigger* self = boundTrigger();
    if (!self) return out;
    for (EffectTrigger* t : self->GetEffectRangeET())
        if (EffectTriggerTypeExtend::IsContain(t->Type, type)) out.push_back(t);
    return out;
}

void Attack_ByEType::OnEnterTrigger(DropCoin&) {
    std::int32_t hits = 0;
    for (EffectTrigger* target : GetTargetNearbyET(EType)) {
        for (const auto& effect : target->effects()) {
            // Hit points are a separate interface that only some effects implement, so the cast
            // finds those that can be hurt and the rest are skipped.
            auto* hp = dynamic_cast<IHP*>(effect.get());
            if (!hp) continue;
            // Counts effects, not triggers: a target with two IHP effects is hit twice and gets
            // two visuals.
            ++hits;
            hp->OnHurt(this, atk);
            ShowAttackEffect(target);
        }
    }
    EffectTrigger* self = boundTrigger();
    engine::Debug::LogParts({"Attack_ByEType ", (self ? std::string_view(self->Name) : std::string_view()),
                             "：有", std::to_string(hits), "个目标受到攻击， 伤害 ", std::to_string(atk),
                             " "});
}

// Purely visual and called after the hit, so an early return here does not undo any damage.
void Attack_ByEType::ShowAttackEffect(EffectTrigger* targetET) const {
    EffectTrigger* self = boundTrigger();
    if (Style == AttackEffectStyle::None || !self || !targetET) return;
    VFXManager* vfx = VFXManager::Instance();
    if (!vfx) return;
    engine::Vector3 a = self->transform()->position(), b = targetET->transform()->position();
    engine::Vector2 start{a.x, a.y}, end{b.x, b.y};
    if (Style == AttackEffectStyle::Magic) vfx->PlayMagicVFX(start, end, 0.5f);
    else if (Style == AttackEffectStyle::Arrow) vfx->LaunchArrow(start, end, 0.5f);
}

std::string Attack_ByEType::GetIntroduce() {
    EffectTrigger* self = boundTrigger();
    // Widening to 64 bits first matters for the lowest int32, -2147483648, whose absolute value
    // does not fit in 32 bits. The sign is dropped because the choice of text key already carries
    // it.
    std::int64_t strength = atk > 0 ? atk : std::llabs(static_cast<std::int64_t>(atk));
    return Common::LanguageManager::GetStringByKey(
        atk > 0 ? "Attack_ByEType_1" : "Attack_ByEType_2",
        {EffectTriggerTypeExtend::GetString(EType), std::to_string(strength), FloatText(self ? self->effectRadius : 0)});
}

void Attack_ByEType::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "atk", atk, errors);
    EffectTriggerTypeExtend::Read(json, "EType", EType, errors);
    // Without a Style member the current value stays, None by default. Otherwise a name or its
    // number is accepted, so "Arrow" and 1 mean the same.
    const nlohmann::json* style = engine::data::Member(json, "Style", errors, engine::Need::Optional);
    if (!style) return;
    if (*style == "None" || *style == 0) Style = AttackEffectStyle::None;
    else if (*style == "Arrow" || *style == 1) Style = AttackEffectStyle::Arrow;
    else if (*style == "Magic" || *style == 2) Style = AttackEffectStyle::Magic;
    else errors.Add("Style", "expected None, Arrow or Magic");
}
